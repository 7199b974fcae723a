/*
 * Turns the build list's text into scene entries and checks them before handing out a list. Read
 * fetches the text and passes it to Parse, which gathers problems instead of stopping at the
 * first. A list comes back only if Parse added none, so it has at least one scene.
 */
#include "engine/data/BuildList.h"

#include "engine/data/FieldReader.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"

#include <fmt/format.h>

namespace Engine
{

namespace
{
struct BuildListFile
{
    std::vector<BuildList::Entry> scenes;
    template <class V> void Fields(V& v) { v("scenes", scenes); }
};
} // namespace

std::optional<BuildList> BuildList::Read(const Resources& resources, ContentProblems& problems)
{
    std::string text, error;
    if (!resources.ReadContentText(kFile, text, error))
    {
        problems.Add({kFile, {}, {}, {}, error});
        return std::nullopt;
    }
    return Parse(text, problems);
}

std::optional<BuildList> BuildList::Parse(std::string_view text, ContentProblems& problems)
{
    // The caller's collection may already hold problems, so success means an unmoved count: 3 on
    // entry and 3 at the end is a clean parse.
    std::size_t before = problems.total();
    BuildListFile file;
    try
    {
        nlohmann::ordered_json document = Json::Detail::ParseText(text);
        FieldReadContext ctx;
        ctx.problems = &problems;
        ctx.where.file = kFile;
        ReadFields(document, file, ctx);
    }
    catch (const Json::JsonError& e)
    {
        problems.Add({kFile, {}, {}, {}, e.what()});
    }
    // Text that failed to parse leaves no scenes either, so this is added only when nothing else
    // was reported.
    if (problems.total() == before && file.scenes.empty())
        problems.Add(
            {kFile, {}, {}, "scenes", "the build list names no scene (the first one is the start scene)"});
    for (std::size_t i = 0; i < file.scenes.size(); ++i)
    {
        const Entry& e = file.scenes[i];
        std::string field = fmt::format("scenes[{}]", i);
        if (e.name.empty() || e.file.empty())
            problems.Add({kFile, {}, {}, field, "a scene needs a name and a file"});
        // Compares with earlier entries only, so for names A, B, A the problem lands on scenes[2]
        // alone.
        for (std::size_t j = 0; j < i; ++j)
            if (file.scenes[j].name == e.name)
                problems.Add({kFile, {}, {}, field, fmt::format("scene '{}' is listed twice", e.name)});
    }
    if (problems.total() != before) return std::nullopt;
    BuildList list;
    list.scenes_ = std::move(file.scenes);
    return list;
}

// The result points into this list's own entries and must not outlive them.
const BuildList::Entry* BuildList::Find(std::string_view name) const
{
    for (const Entry& e : scenes_)
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace Engine
