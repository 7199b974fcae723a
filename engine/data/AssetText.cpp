/*
 * Two one-pass readers of an asset file's text. One splits out the type name and the members of
 * the fields object for a later read; the other makes the asset and fills it as the parser
 * advances. Both refuse without saying why, and may have written some of their outputs by then, so
 * a caller must not use those after a refusal.
 */
#include "engine/data/AssetText.h"

namespace Engine
{

bool SplitAssetText(std::string_view text, std::string& typeName, bool& fields, TextMember* members,
                    std::size_t capacity, std::size_t& count)
{
    Json::Detail::JsonTextParser in(text);
    bool empty = false;
    bool more = false;
    bool haveType = false;
    fields = false;
    count = 0;
    if (!in.BeginObject(empty)) return false;
    for (more = !empty; more;)
    {
        std::string_view key;
        if (!in.PlainKey(key)) return false;
        if (key == "type" && !haveType)
        {
            typeName.clear();
            if (in.Peek() != '"' || !in.String(typeName)) return false;
            haveType = true;
        }
        else if (key == "fields" && !fields)
        {
            if (!Detail::SplitMembersText(in, members, capacity, count)) return false;
            fields = true;
        }
        else
            return false; // unknown or repeated: the document path reports or resolves it
        if (!in.NextMember(more)) return false;
    }
    return haveType && in.AtEnd();
}

std::shared_ptr<Asset> ReadPlainAssetText(std::string_view text, const AssetTypeRegistry& types,
                                          const AssetTypeRegistration*& type, FieldReadContext& ctx)
{
    Json::Detail::JsonTextParser in(text);
    bool empty = false;
    bool more = false;
    std::string_view key;
    std::string_view typeName;
    std::string scratch; // only for a name with escapes
    if (!in.BeginObject(empty) || empty || !in.PlainKey(key) || key != "type" || in.Peek() != '"' ||
        !in.StringView(typeName, scratch) || !in.NextMember(more))
        return nullptr;
    // Set before the fields are read, so a null result can still leave `type` pointing at a
    // registration.
    type = types.Find(typeName);
    if (!type) return nullptr;
    std::shared_ptr<Asset> made = type->createShared();
    if (more)
    {
        // The total is compared with its earlier value, not with zero, because ctx may already
        // hold problems. After the fields, `more` must be false: a third outer member refuses the
        // file.
        const std::size_t before = ctx.problems->total();
        if (!in.PlainKey(key) || key != "fields" ||
            type->readStreamed(*made, in, ctx) != Detail::StreamedRead::read ||
            ctx.problems->total() != before || !in.NextMember(more) || more)
            return nullptr;
    }
    if (!in.AtEnd()) return nullptr;
    return made;
}

namespace Detail
{

AssetTextReading& AssetTextReadingState()
{
    static AssetTextReading state;
    return state;
}

} // namespace Detail

} // namespace Engine
