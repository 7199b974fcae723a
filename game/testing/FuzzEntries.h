#pragma once
// Fuzz entry points over what the game reads from outside its code: settings assets, the build list,
// the stored save record and the store file itself. Shared by the libFuzzer targets (tests/fuzz,
// built with scripts/fuzz) and the GoogleTest that replays their corpora under `make test`. Each
// answers 0, as libFuzzer wants; a fault is a crash, a sanitizer report or an abort on a broken
// promise (a record that does not read back as written, a write that did not last).

#include <cstddef>
#include <cstdint>

namespace Testing
{

// The bytes as a settings asset file (any registered type), loaded, copied and destroyed.
int ReadAssetForFuzz(const std::uint8_t* data, std::size_t size);
// The bytes as the build list.
int ReadBuildListForFuzz(const std::uint8_t* data, std::size_t size);
// The bytes as the stored "save" text: read member by member, written, and read back strictly.
int RoundTripSaveRecordForFuzz(const std::uint8_t* data, std::size_t size);
// The bytes as the store's file: opened, read, written, and opened again.
int OpenStoreForFuzz(const std::uint8_t* data, std::size_t size);

} // namespace Testing
