#pragma once
// A text resource (.bytes, .txt, .tsv or .json under content/Resources), read whole; the bytes are
// kept as they are in the file.

#include "engine/data/Asset.h"

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine
{

class TextAsset : public Asset
{
public:
    explicit TextAsset(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    const std::string& text() const { return *text_; }
    const std::string& bytes() const { return *text_; }
    // The same text under shared ownership, for what keeps views into it past the asset's life.
    const std::shared_ptr<const std::string>& sharedText() const { return text_; }

    // What a reader works out from the text (a parsed table), one per type T, made on first use
    // and kept with the asset: the text never changes, so every later reader of this asset shares
    // it rather than parse the text again.
    template <class T> T& Derived() const
    {
        for (const auto& [type, value] : derived_)
            if (type == std::type_index(typeid(T))) return *static_cast<T*>(value.get());
        auto made = std::make_shared<T>();
        T& result = *made;
        derived_.emplace_back(std::type_index(typeid(T)), std::move(made));
        return result;
    }

private:
    std::shared_ptr<const std::string> text_;
    mutable std::vector<std::pair<std::type_index, std::shared_ptr<void>>> derived_;
};

} // namespace Engine
