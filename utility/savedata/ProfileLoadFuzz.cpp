// libFuzzer target over save-file loading through the whole processor chain (built by
// scripts/fuzz-profiles with clang and -fsanitize=fuzzer,address; the library glob leaves *Fuzz.cpp
// out).

#include "utility/savedata/ProfileFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Norvale::SaveData::LoadProfileForFuzz(data, size);
}
