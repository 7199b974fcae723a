/*
 * Keeps a template either as a parsed document or as raw text that becomes a document on the first
 * call of document(), and holds the prototype read from it. FromText does not check its text, so
 * the caller passes it through TakesText first. The document, its parsed flag and the prototype
 * are mutable, because const methods fill them in.
 */
#include "engine/data/TemplateAsset.h"

#include "engine/data/Json.h"
#include "engine/data/JsonTextParser.h"
#include "engine/data/TemplatePrototype.h"

namespace Engine
{

TemplateAsset::TemplateAsset(nlohmann::ordered_json document) : document_(std::move(document)) {}

std::unique_ptr<TemplateAsset> TemplateAsset::FromText(std::string text)
{
    // The default constructor is private, so make_unique could not call it.
    std::unique_ptr<TemplateAsset> asset(new TemplateAsset);
    asset->text_ = std::move(text);
    // The flag starts true, for assets made from a document; cleared, it sends document() to
    // text_.
    asset->parsed_ = false;
    return asset;
}

bool TemplateAsset::TakesText(std::string_view text)
{
    // Each value is checked as strictly as the reader that builds the document checks it.
    Json::Detail::JsonTextParser in(text);
    bool empty = false;
    bool more = false;
    std::string key;
    std::string_view skipped;
    std::size_t roots = 0;
    if (!in.BeginObject(empty)) return false;
    for (more = !empty; more;)
    {
        if (!in.Key(key)) return false;
        if (key == "objects")
        {
            // A repeated "objects" starts the count again, so the last list decides: two objects,
            // then a list of one, ends with roots == 1.
            roots = 0;
            if (in.Peek() != '[') return false; // not a list: left to the document's checks
            bool none = false;
            bool next = false;
            if (!in.BeginArray(none)) return false;
            for (next = !none; next; ++roots)
                if (in.Peek() != '{' || !in.Skip(skipped) || !in.NextElement(next)) return false;
        }
        else if (!in.Skip(skipped))
            return false;
        if (!in.NextMember(more)) return false;
    }
    return in.AtEnd() && roots == 1;
}

const nlohmann::ordered_json& TemplateAsset::document() const
{
    if (!parsed_)
    {
        // The flag is set only after the parse returns, so a parse that throws leaves the text to
        // be tried again.
        document_ = Json::Detail::ParseText(text_);
        parsed_ = true;
    }
    return document_;
}

TemplateAsset::~TemplateAsset() = default;

void TemplateAsset::KeepPrototype(std::unique_ptr<TemplatePrototype> prototype) const
{
    // The earlier prototype is destroyed here, so pointers from prototype() end with this call. A
    // null is stored and counted too.
    prototype_ = std::move(prototype);
    ++prototypeGeneration_;
}

} // namespace Engine
