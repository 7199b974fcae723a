/*
 * Reads one text up to three times, first parsed whole and walked as a document, then by the
 * straight reader alone, then by the entry a load calls, and names the first point where a later
 * result parts from the document's. Each run fills its own Outcome, and objects and problems are
 * compared as printed text. The document run must come first, as both later runs are held against
 * it.
 */
#include "engine/data/SceneReaderComparison.h"

#include "engine/data/Json.h"

#include <fmt/format.h>
#include <vector>

namespace Engine
{

namespace
{

struct Outcome
{
    std::unique_ptr<PreparedScene> scene;
    ContentProblems problems;
    std::vector<std::string> fieldsRead;
};

std::string ObjectText(const PreparedObject& o)
{
    // fmt prints a float in the shortest form that reads back to the same value, so unequal floats
    // print differently, and -0 stands apart from 0.
    std::string text =
        fmt::format("name '{}' id {} parent {} active {} layer {} position ({}, {}, {}) scale "
                    "({}, {}, {}) rotation {} components",
                    o.name, o.id, o.parent, o.active, o.layer, o.localPosition.x, o.localPosition.y,
                    o.localPosition.z, o.localScale.x, o.localScale.y, o.localScale.z, o.localRotationZ);
    for (const PreparedComponent& c : o.components)
        text += fmt::format(" [{} id {} index {} enabled {}{}]", c.type ? c.type->name : "?", c.id, c.index,
                            c.enabled, c.instance ? "" : " no instance");
    return text;
}

std::string ProblemText(const ContentProblem& p)
{
    return fmt::format("file '{}' object '{}' component '{}' field '{}' message '{}'", p.file, p.object,
                       p.component, p.field, p.message);
}

// The first difference, or empty.
std::string Differ(const Outcome& fast, const Outcome& document)
{
    // Past this check both scenes exist or neither does, so testing fast.scene below also guards
    // the use of document.scene.
    if (bool(fast.scene) != bool(document.scene))
        return fmt::format("read: {} straight from the text, {} as a document", bool(fast.scene),
                           bool(document.scene));
    const auto& a = fast.problems.list();
    const auto& b = document.problems.list();
    // Runs to the longer list, so a problem that one side has in excess shows against "none".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    {
        std::string x = i < a.size() ? ProblemText(a[i]) : "none";
        std::string y = i < b.size() ? ProblemText(b[i]) : "none";
        if (x != y) return fmt::format("problem {}: {} straight from the text, {} as a document", i, x, y);
    }
    if (fast.problems.total() != document.problems.total())
        return fmt::format("problems: {} straight from the text, {} as a document", fast.problems.total(),
                           document.problems.total());
    if (!fast.scene) return {};
    const auto& x = fast.scene->objects();
    const auto& y = document.scene->objects();
    if (x.size() != y.size())
        return fmt::format("objects: {} straight from the text, {} as a document", x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        if (ObjectText(x[i]) != ObjectText(y[i]))
            return fmt::format("object {}: {} straight from the text, {} as a document", i, ObjectText(x[i]),
                               ObjectText(y[i]));
    for (std::size_t i = 0; i < std::max(fast.fieldsRead.size(), document.fieldsRead.size()); ++i)
    {
        std::string f = i < fast.fieldsRead.size() ? fast.fieldsRead[i] : "none";
        std::string g = i < document.fieldsRead.size() ? document.fieldsRead[i] : "none";
        if (f != g)
            return fmt::format("fields read {}: {} straight from the text, {} as a document", i, f, g);
    }
    return {};
}

} // namespace

SceneReadComparison SceneReaderComparison::Compare(std::string_view text, const std::string& file,
                                                   SceneReadOptions options)
{
    Outcome document;
    // options is this function's own copy, so a list the caller set is replaced without touching
    // the caller's options.
    options.fieldsRead = &document.fieldsRead;
    try
    {
        document.scene =
            SceneReader::ReadDocument(Json::Detail::ParseText(text), file, options, document.problems);
    }
    catch (const Json::JsonError& e)
    {
        // Text that fails to parse has no object or component to name; the problem holds the file
        // and the parser's message, and the scene stays null.
        document.problems.Add({file, {}, {}, {}, e.what()});
    }

    SceneReadComparison result;
    result.read = document.scene != nullptr;
    Outcome straight;
    options.fieldsRead = &straight.fieldsRead;
    straight.scene = SceneReader::ReadText(text, file, options);
    result.takenByText = straight.scene != nullptr;
    // A null scene here is no difference: ReadText may leave a text that the document reads. When
    // it takes one, straight.problems is empty, so a problem of the document's shows.
    if (straight.scene)
    {
        result.difference = Differ(straight, document);
        if (!result.difference.empty()) return result;
    }

    // What a load runs: the straight reader, or the document walk when it leaves the text.
    Outcome read;
    options.fieldsRead = &read.fieldsRead;
    read.scene = SceneReader::Read(text, file, options, read.problems);
    result.difference = Differ(read, document);
    return result;
}

} // namespace Engine
