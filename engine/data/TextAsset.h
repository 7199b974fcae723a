#pragma once
// A text resource (.bytes, .txt, .tsv or .json under content/Resources), read whole; the bytes are
// kept as they are in the file. A packed file's bytes are not copied: the asset views them in the
// content pack, which it keeps a share of.

#include "engine/data/Asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine
{

class TextAsset : public Asset
{
public:
    explicit TextAsset(std::string text)
    {
        auto owned = std::make_shared<const std::string>(std::move(text));
        view_ = *owned;
        text_ = owned;
        owner_ = std::move(owned);
    }
    // Bytes that `owner` keeps alive (a content pack's).
    TextAsset(std::string_view bytes, std::shared_ptr<const void> owner)
        : view_(bytes), owner_(std::move(owner))
    {
    }

    std::string_view view() const { return view_; }
    // What keeps view() alive, for what keeps views into the text past the asset's life.
    const std::shared_ptr<const void>& owner() const { return owner_; }
    // The same bytes as a string, made from them on first use where they are viewed.
    const std::string& text() const
    {
        if (!text_) text_ = std::make_shared<const std::string>(view_);
        return *text_;
    }
    const std::string& bytes() const { return text(); }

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
    std::string_view view_;
    std::shared_ptr<const void> owner_;
    mutable std::shared_ptr<const std::string> text_; // its own, or made by text()
    mutable std::vector<std::pair<std::type_index, std::shared_ptr<void>>> derived_;
};

} // namespace Engine
