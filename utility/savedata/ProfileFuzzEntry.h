#pragma once
// The save-file loader's fuzz entry point, shared by the libFuzzer target (ProfileLoadFuzz.cpp,
// built with scripts/fuzz-profiles) and the GoogleTest that replays the seed corpus under `make test`.

#include <cstddef>
#include <cstdint>

namespace Norvale::SaveData
{

// Loads a profile file through the shipped chain [Encryption, Compression]. The first byte picks what
// the rest is: 0 the file itself; 1 the gzip layer (encrypted here first); 2 the profile's text
// (compressed and encrypted here first), so every layer sees the fuzzer's bytes. A loaded profile is
// saved and loaded again and must come back the same. Answers 0; a fault is a crash, a sanitizer
// report or an abort.
int LoadProfileForFuzz(const std::uint8_t* data, std::size_t size);

} // namespace Norvale::SaveData
