// libFuzzer target over the scene reader (built by scripts/fuzz-scenes with clang and
// -fsanitize=fuzzer,address; the library glob leaves *Fuzz.cpp out).

#include "engine/data/SceneFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Engine::ReadSceneForFuzz(data, size);
}
