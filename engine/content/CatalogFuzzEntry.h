#pragma once
// The catalogue reader's fuzz entry point, shared by the libFuzzer target (CatalogReaderFuzz.cpp,
// built with scripts/fuzz-catalog) and the GoogleTest that replays the seed corpus under `make test`.

#include <cstddef>
#include <cstdint>

namespace Engine
{

// Reads the bytes as a catalogue; when it reads, walks every label's and scene's bundle closure
// and checks that every path it kept stays inside its base. Answers 0, as libFuzzer wants; a fault
// is a crash, a sanitizer report or an abort on a kept path that escapes.
int ReadCatalogForFuzz(const std::uint8_t* data, std::size_t size);

} // namespace Engine
