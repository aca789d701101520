// The options the suite runs with under AddressSanitizer (the asan preset); ASAN_OPTIONS given
// by hand still come after these and win.
//
// intercept_tls_get_addr=0: GCC 12's libasan works out the extent of a run-time loaded library's
// thread-local block by reading a header old glibc (2.19) kept in front of it, whenever the block
// starts 16 bytes into a page. Today's glibc keeps no such header, so the extent is whatever the
// bytes before the block hold (seen: the block at 0x6030000a5010 of a library the GL driver
// loads, taken as 0x4047 to 0x1800005149; ASAN_OPTIONS=verbosity=2 logs it as "glibc >=2.19
// suspected"), and the leak checker, scanning that range at exit, crashes on the first byte.
// Whether it happens rests on where the heap puts that block, so unrelated changes make it come
// and go. Without the interception only those blocks (of the libraries loaded at run time: the
// GL driver, sound plugins) go unscanned; the stacks, static thread-locals, globals and heap are
// still checked for leaks.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

// The sound library's Ogg Vorbis reader, failing to open a file whose setup header is broken
// (a test feeds it one on purpose), does not free the stream information it made: a leak of
// the library's, on a damaged file only, that no caller can free.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }
#endif
