// libFuzzer target (built by scripts/fuzz with clang and -fsanitize=fuzzer,address; the library glob
// leaves *Fuzz.cpp out).

#include "game/testing/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Testing::OpenStoreForFuzz(data, size);
}
