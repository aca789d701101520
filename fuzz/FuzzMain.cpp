// The libFuzzer entry of one target, chosen at build time (see fuzz/CMakeLists.txt).
#include "fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return DUSKROOM_FUZZ_TARGET(data, size);
}
