#pragma once
// An asset file read straight from its text: its "type" and the members of its "fields", found
// without building a document (each asset load asks, and most asset files are small). Anything
// else, or any problem, is left to the document path, which reports it.

#include "engine/data/FieldReader.h"

#include <cstddef>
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
