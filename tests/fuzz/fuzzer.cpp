// The libFuzzer entry of one target; GLIMMER_FUZZ_TARGET names its function in targets.h.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::GLIMMER_FUZZ_TARGET(data, size);
    return 0;
}
