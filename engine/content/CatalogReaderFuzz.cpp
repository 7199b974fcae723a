// libFuzzer target over the content catalogue reader (built by scripts/fuzz-catalog with clang and
// -fsanitize=fuzzer,address; the library glob leaves *Fuzz.cpp out).

#include "engine/content/CatalogFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return Engine::ReadCatalogForFuzz(data, size);
}
