/*
 * Turns catalogue text into lookup tables keyed by name and works out which bundles a request
 * needs. Parse fills the bundle table first, then checks dependency names and cycles, and only
 * then reads labels, assets and scenes, because those are checked against the finished bundle
 * table. The helpers report a bad entry by throwing through Fail, so a caller gets either a
 * complete catalogue or an exception. Closure relies on that work: it looks up each dependency
 * without asking whether it exists.
 */
#include "engine/content/ContentCatalog.h"

#include <fmt/format.h>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

namespace Engine
{

namespace
{

using Json = nlohmann::json;

// Being noreturn, it lets callers use a value straight after the check that guards it, as Member
// does with its iterator.
[[noreturn]] void Fail(std::string_view where, std::string_view what)
{
    throw ContentCatalogError(fmt::format("content catalogue: {0}: {1}", where, what));
}

// The result refers into the parsed document, so it is usable only while that document lives.
const Json& Member(const Json& object, const char* name, std::string_view where, Json::value_t type)
{
    auto it = object.find(name);
    if (it == object.end()) Fail(where, fmt::format("'{0}' is missing", name));
    // The parser stores 3 as an unsigned number but -1 as a signed one and 3.0 as a float, so
    // asking for number_unsigned also refuses negative and fractional sizes.
    if (it->type() != type && !(type == Json::value_t::number_unsigned && it->is_number_unsigned()))
        Fail(where, fmt::format("'{0}' has the wrong type", name));
    return *it;
}

// Without this, a misspelt optional member such as "asset" for "assets" would be skipped silently
// and its entries would just be absent.
void OnlyMembers(const Json& object, std::initializer_list<const char*> names, std::string_view where)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find_if(names.begin(), names.end(), [&](const char* n) { return it.key() == n; }) ==
            names.end())
            Fail(where, fmt::format("unknown member '{0}'", it.key()));
}

bool PlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

bool IsHex64(std::string_view s)
{
    return s.size() == 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// Needs catalog.bundles to be filled already, since the bundle name is looked up there.
ContentCatalog::Location ReadLocation(const Json& j, const std::string& where, const ContentCatalog& catalog)
{
    if (!j.is_object()) Fail(where, "must be an object");
    OnlyMembers(j, {"bundle", "file"}, where);
    ContentCatalog::Location l{Member(j, "bundle", where, Json::value_t::string).get<std::string>(),
                               Member(j, "file", where, Json::value_t::string).get<std::string>()};
    if (!catalog.bundles.count(l.bundle))
        Fail(where, fmt::format("names the unknown bundle '{0}'", l.bundle));
    if (!ContentCatalog::IsContainedPath(l.file))
        Fail(where, fmt::format("the file '{0}' leaves its bundle", l.file));
    return l;
}

} // namespace

bool ContentCatalog::IsContainedPath(std::string_view path)
{
    // The colon test covers both schemes and drive letters. An embedded NUL is refused because C
    // file functions would stop reading the path there.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the first part is "a", start
    // becomes 2, and the second pass sees an empty part and refuses it. For "a" start also becomes
    // 2, past the size of 1, and the loop ends.
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

ContentCatalog ContentCatalog::Parse(std::string_view text)
{
    Json root;
    try
    {
        // Parser errors are rethrown as ContentCatalogError, so a caller has one exception type to
        // handle for malformed text and bad entries alike.
        root = Json::parse(text);
    }
    catch (const Json::exception& e)
    {
        Fail("the file", fmt::format("it is not JSON ({0})", e.what()));
    }
    if (!root.is_object()) Fail("the file", "it must hold an object");
    OnlyMembers(root, {"bundles", "labels", "assets", "scenes"}, "the file");
    ContentCatalog c;
    for (const auto& [name, b] : Member(root, "bundles", "the file", Json::value_t::object).items())
    {
        std::string where = "bundle '" + name + "'";
        if (!PlainName(name)) Fail(where, "the name must be letters, digits, '_', '-' and '.'");
        if (!b.is_object()) Fail(where, "must be an object");
        OnlyMembers(b, {"file", "size", "sha256", "dependencies"}, where);
        Bundle bundle;
        bundle.file = Member(b, "file", where, Json::value_t::string).get<std::string>();
        if (!IsContainedPath(bundle.file))
            Fail(where, fmt::format("the file '{0}' is outside the catalogue's folder", bundle.file));
        bundle.size = Member(b, "size", where, Json::value_t::number_unsigned).get<std::uint64_t>();
        bundle.sha256 = Member(b, "sha256", where, Json::value_t::string).get<std::string>();
        if (!IsHex64(bundle.sha256)) Fail(where, "'sha256' must be 64 lower-case hexadecimal digits");
        // Optional: a bundle without this member keeps an empty list.
        if (auto d = b.find("dependencies"); d != b.end())
        {
            if (!d->is_array()) Fail(where, "'dependencies' must be an array");
            for (const Json& dep : *d)
            {
                if (!dep.is_string()) Fail(where, "a dependency must be a bundle name");
                // Only the name is stored here, as the bundle it refers to may come later in the
                // object.
                bundle.dependencies.push_back(dep.get<std::string>());
            }
        }
        c.bundles.emplace(name, std::move(bundle));
    }
    // Must run before the cycle search, whose at() would throw std::out_of_range for an unknown
    // name instead of an error that names the entry.
    for (const auto& [name, b] : c.bundles)
        for (const std::string& dep : b.dependencies)
            if (!c.bundles.count(dep))
                Fail("bundle '" + name + "'", fmt::format("depends on the unknown bundle '{0}'", dep));
    // A dependency cycle would make the closure endless.
    std::map<std::string, int> state;
    // Depth-first walk where 0 is unvisited, 1 is on the current path and 2 is finished. With a ->
    // b -> a the second arrival at a finds 1 and fails; a bundle shared by two dependents is found
    // at 2 and passes. Closure can put dependencies first only because no cycle gets through.
    std::function<void(const std::string&)> visit = [&](const std::string& n)
    {
        int& s = state[n];
        if (s == 2) return;
        if (s == 1) Fail("bundle '" + n + "'", "its dependencies form a cycle");
        s = 1;
        for (const std::string& dep : c.bundles.at(n).dependencies)
            visit(dep);
        state[n] = 2;
    };
    for (const auto& [name, b] : c.bundles)
        visit(name);

    // Unlike assets and scenes, labels must be present, though it may be empty.
    for (const auto& [name, l] : Member(root, "labels", "the file", Json::value_t::object).items())
    {
        std::string where = "label '" + name + "'";
        if (!l.is_array()) Fail(where, "must be an array of bundle names");
        std::vector<std::string> list;
        for (const Json& b : l)
        {
            // The string test comes first because get<std::string>() throws a JSON exception on
            // other types.
            if (!b.is_string() || !c.bundles.count(b.get<std::string>()))
                Fail(where, fmt::format("names the unknown bundle {0}", b.dump()));
            list.push_back(b.get<std::string>());
        }
        c.labels.emplace(name, std::move(list));
    }
    if (root.contains("assets"))
        for (const auto& [key, a] : Member(root, "assets", "the file", Json::value_t::object).items())
            c.assets.emplace(key, ReadLocation(a, "asset '" + key + "'", c));
    if (root.contains("scenes"))
        for (const auto& [address, s] : Member(root, "scenes", "the file", Json::value_t::object).items())
            c.scenes.emplace(address, ReadLocation(s, "scene '" + address + "'", c));
    return c;
}

// A root that is not in the catalogue makes at() throw std::out_of_range.
std::vector<std::string> ContentCatalog::Closure(const std::vector<std::string>& roots) const
{
    std::vector<std::string> out;
    std::set<std::string> seen;
    std::function<void(const std::string&)> add = [&](const std::string& n)
    {
        // Marking on entry drops repeated roots and shared dependencies. The name is appended only
        // after its dependencies, so if b depends on a, the root b gives a, b.
        if (!seen.insert(n).second) return;
        for (const std::string& dep : bundles.at(n).dependencies)
            add(dep);
        out.push_back(n);
    };
    for (const std::string& r : roots)
        add(r);
    return out;
}

} // namespace Engine
