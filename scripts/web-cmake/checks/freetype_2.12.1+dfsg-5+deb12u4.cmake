# emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 (); -pthread
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
