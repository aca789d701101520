# emcc (Emscripten gcc/clang-like replacement + linker emulating GNU ld) 3.1.6 (); -pthread
set(AVX_SUPPORTED "" CACHE INTERNAL "")
set(HAVE_CPUID_H "" CACHE INTERNAL "")
set(HAVE_EMMINTRIN_H "" CACHE INTERNAL "")
set(HAVE_IMMINTRIN_H "1" CACHE INTERNAL "")
set(HAVE_LIBM "1" CACHE INTERNAL "")
set(HAVE_SMMINTRIN_H "" CACHE INTERNAL "")
set(HAVE_XMMINTRIN_H "" CACHE INTERNAL "")
