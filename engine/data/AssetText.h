#pragma once
// An asset file read straight from its text: its "type" and the members of its "fields", found
// without building a document (each asset load asks, and most asset files are small). Anything
// else, or any problem, is left to the document path, which reports it.

#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/FieldReader.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

// True for {"type": "...", "fields": {...}}, each once, in either order, with plain member names
// ("fields" may be left out): `typeName`, whether there are `fields`, and their members in text
// order (views into `text`).
bool SplitAssetText(std::string_view text, std::string& typeName, bool& fields, TextMember* members,
                    std::size_t capacity, std::size_t& count);

// The usual asset file, {"type": "...", "fields": {...}} in that order, of a type whose fields are
// plain (Detail::PlainRecord): the asset made and its fields read in one pass over the text, with
// nothing else touched (`ctx` is for its fields; its problems are not the file's). Null for
// anything else, which SplitAssetText's way reads as before.
std::shared_ptr<Asset> ReadPlainAssetText(std::string_view text, const AssetTypeRegistry& types,
                                          const AssetTypeRegistration*& type, FieldReadContext& ctx);

namespace Detail
{

// For the tests that hold the straight read of asset files to the document path: off, every
// asset file is read as a document; `taken`, when set, gets the files read straight from their text.
struct AssetTextReading
{
    bool enabled = true;
    std::vector<std::string>* taken = nullptr;
};
AssetTextReading& AssetTextReadingState();

} // namespace Detail

} // namespace Engine
