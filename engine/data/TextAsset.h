#pragma once
// A text resource (.bytes, .txt, .tsv or .json under content/Resources), read whole; the bytes are
// kept as they are in the file.

#include "engine/data/Asset.h"

#include <string>

namespace Engine
{

class TextAsset : public Asset
{
public:
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    const std::string& bytes() const { return text_; }

private:
    std::string text_;
};

} // namespace Engine
