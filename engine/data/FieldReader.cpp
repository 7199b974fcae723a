/*
 * Turns JSON into handles, asset pointers, floats and event bindings, and turns read errors into
 * content problems. Event bindings can be read by two routes. The document route works on parsed
 * JSON and stops with a message at the path of the fault; the text route works on the raw
 * characters and merely returns false for whatever it does not handle, leaving the message to the
 * document route. Both must accept the same rows with the same result. Component references are
 * stored at once, while object references become fixups that hold the address of the field, so a
 * field must stay where it is until the fixups are applied.
 */
#include "engine/data/FieldReader.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Resources.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace Engine
{

using nlohmann::ordered_json;

namespace
{

// JsonError texts read "field 'a.b': problem"; the field goes in its own column.
std::string WithoutSubject(const Json::JsonError& error)
{
    // With path "a.b", the text "field 'a.b': expected int" becomes "expected int". A text that
    // does not start with the expected subject is kept whole.
    std::string text = error.what();
    std::string subject =
        error.Path().empty() ? std::string("JSON record: ") : "field '" + error.Path() + "': ";
    if (text.rfind(subject, 0) == 0) text.erase(0, subject.size());
    return text;
}

std::int64_t ReadId(const ordered_json& in, const Json::JsonPath& path, std::int64_t min)
{
    // The lower bound is the caller's: 0 where a null reference is allowed, 1 where a real target
    // is required.
    return Json::Detail::ReadSigned(in, path, min, SceneReferences::kMaxId);
}

const ReferenceTarget& FindTarget(std::int64_t id, FieldReadContext& ctx)
{
    // Callers check ctx.references before coming here, since it is null where references are not
    // allowed. The dereference below relies on Fail not returning.
    const ReferenceTarget* target = ctx.references->Find(id);
    if (!target)
        ctx.path.Fail(fmt::format("dangling reference: no object or component of this file has id {}", id));
    return *target;
}

BindingArg ReadArg(const ordered_json& in, FieldReadContext& ctx)
{
    Json::Detail::RequireKind(in, ctx.path, ordered_json::value_t::object, "object");
    // One member is required, no more and no fewer, which also lets ReadEventBinding take the
    // first member as the value without looking again.
    if (in.size() != 1)
        ctx.path.Fail(fmt::format(
            "expected one member naming the kind (bool, int, float, string or object), got {} members",
            in.size()));
    auto member = in.begin();
    const std::string& key = member.key();
    const ordered_json& value = member.value();
    // Stays open to the end of the function, so a bad value and an unknown kind are both reported
    // under the member's own name.
    auto scope = ctx.path.Field(key);
    BindingArg arg;
    if (key == "bool")
    {
        arg.kind = BindingArgKind::Bool;
        Json::JsonTraits<bool>::Read(value, arg.boolValue, ctx.path);
    }
    else if (key == "int")
    {
        arg.kind = BindingArgKind::Int;
        Json::JsonTraits<int>::Read(value, arg.intValue, ctx.path);
    }
    else if (key == "float")
    {
        arg.kind = BindingArgKind::Float;
        Json::JsonTraits<float>::Read(value, arg.floatValue, ctx.path);
    }
    else if (key == "string")
    {
        arg.kind = BindingArgKind::String;
        Json::JsonTraits<std::string>::Read(value, arg.stringValue, ctx.path);
    }
    else if (key == "object")
        arg.kind = BindingArgKind::Object; // resolved by the caller, which knows the action
    else
        ctx.path.Fail("unknown argument kind (expected bool, int, float, string or object)");
    return arg;
}

// A decimal without an exponent whose digits, read as an integer, stay below 2^24, with at most
// ten decimals ("0.25", "-12.5"): that integer and the power of ten are exact floats, so one float
// division rounds their quotient correctly, as reading the text with from_chars does.
bool ShortDecimalFloat(std::string_view text, float& out)
{
    // Ten is the last usable power: 1e10 is 2^10 times 5^10, and 5^10 = 9765625 fits in a float's
    // 24 bits, while 5^11 = 48828125 does not.
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint32_t digits = 0;
    // Doubles as the flag for a point already seen. "0.25" ends with digits 25 and decimals 2,
    // giving 25 / 100; a second point falls through to the refusal below.
    int decimals = -1; // no point yet
    for (; p != end; ++p)
    {
        if (*p == '.' && decimals < 0)
            decimals = 0;
        else if (*p >= '0' && *p <= '9')
        {
            digits = digits * 10 + static_cast<std::uint32_t>(*p - '0');
            // Checked after every digit, so the value being multiplied is below 2^24 and the
            // product stays below 2^28, far from wrapping 32 bits.
            if (digits >= (1u << 24)) return false;
            if (decimals >= 0 && ++decimals > 10) return false;
        }
        else
            return false; // an exponent
    }
    if (decimals <= 0) return false; // integers are read as integers
    const float magnitude = static_cast<float>(digits) / kPowers[decimals];
    // The sign goes on last, so "-0.0" gives negative zero, which an integer of digits could not
    // carry.
    out = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

void FieldReadContext::Report(std::string message)
{
    // Starts from the shared location and lets the locator refine it. Field and message are set
    // afterwards, so they hold whatever the locator did. The field is the path at this moment, so
    // call this while the scopes of the faulty member are open.
    ContentProblem problem = where;
    if (locator) locator->Locate(problem);
    problem.field = path.Text();
    problem.message = std::move(message);
    problems->Add(std::move(problem));
}

void FieldReadContext::Report(const Json::JsonError& error)
{
    ContentProblem problem = where;
    if (locator) locator->Locate(problem);
    // The error carries the path where it arose; ctx.path may already have moved back out of that
    // member when the error is handled.
    problem.field = error.Path();
    problem.message = WithoutSubject(error);
    problems->Add(std::move(problem));
}

namespace Detail
{

// Adds one problem for each unknown member and returns normally, so the known members are still
// read. The first `from` names of `known` are left out of both the match and the list shown to the
// user.
void ReportUnknownMembers(const ordered_json& in, const std::vector<const char*>& known, std::size_t from,
                          FieldReadContext& ctx)
{
    for (const auto& [key, value] : in.items())
    {
        bool found = false;
        for (std::size_t i = from; i < known.size() && !found; ++i)
            found = key == known[i];
        if (found) continue;
        std::string names;
        for (std::size_t i = from; i < known.size(); ++i)
            names += names.empty() ? known[i] : std::string(", ") + known[i];
        auto scope = ctx.path.Field(key);
        ctx.Report(names.empty() ? std::string("unknown field (this type has no fields)")
                                 : "unknown field (the fields are: " + names + ")");
    }
}

// `value` must be the double read from the same number that `in` stands at. The parser is taken by
// value, so the caller's position does not move.
bool FloatFromNumberText(Json::Detail::JsonTextParser in, double value, float& out)
{
    // The document reader rounds the double's shortest text to a float. A decimal of at most 15
    // significant digits is the shortest text of the normal double it reads as (or has the same
    // value), so rounding the text itself gives the same float without writing the double out.
    std::string_view text;
    if (!in.Skip(text)) return Json::Detail::FloatFromDouble(value, out);
    if (ShortDecimalFloat(text, out)) return true;
    // Counts from the first nonzero digit and ignores the exponent: "0.00120" counts 3 and "100e5"
    // counts 3. Counting too many only sends the number to the slower conversion.
    int digits = 0;
    for (const char c : text)
    {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9')
            ++digits;
        else if (c == '0' && digits > 0)
            ++digits; // trailing zeros counted too: fewer digits never count more
    }
    // Past 15 digits the text may no longer be the double's shortest form, and rounding it
    // directly could differ from rounding the double. Subnormal and very large values are left to
    // the same conversion.
    if (digits > 15 || !(value == 0 || std::isnormal(value)) || std::fabs(value) >= 0x1p127)
        return Json::Detail::FloatFromDouble(value, out);
    out = 0;
    // from_chars reports a number outside the float range and leaves `out` alone. For "1e-60" the
    // cast of the double then supplies 0.
    if (std::from_chars(text.data(), text.data() + text.size(), out).ec != std::errc())
        out = static_cast<float>(value);
    return true;
}

// Splits an object into key and value views without reading the values. The views point into the
// parsed text, which must outlive them. After false, `in` may have moved and `members` may be
// partly filled, so neither is to be used.
bool SplitMembersText(Json::Detail::JsonTextParser& in, TextMember* members, std::size_t capacity,
                      std::size_t& count)
{
    bool empty = false;
    bool more = false;
    count = 0;
    if (!in.BeginObject(empty)) return false;
    for (more = !empty; more;)
    {
        std::string_view key;
        std::string_view value;
        // The capacity test comes before the next key is read, so an object with exactly
        // `capacity` members passes and one more is refused before anything is written past the
        // array.
        if (count == capacity || !in.PlainKey(key) || !in.Skip(value) || !in.NextMember(more)) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (members[i].key == key)
                return false; // the document's rule (the last value wins) is left to it
        members[count++] = {key, value};
    }
    return true;
}

void ReadHandleId(const ordered_json& in, void* field, const HandleSpec& spec, FieldReadContext& ctx)
{
    AssignHandleId(ReadId(in, ctx.path, 0), field, spec, ctx);
}

// The field's type is erased: `field` is a bare address, and the functions in `spec` know what
// lies there, so the two must belong together.
void AssignHandleId(std::int64_t id, void* field, const HandleSpec& spec, FieldReadContext& ctx)
{
    // Handled before the check for references, so a null reference can be read even where ids
    // cannot be resolved.
    if (id == 0)
    {
        spec.assign(field, nullptr);
        return;
    }
    if (!ctx.references)
        ctx.path.Fail("references to objects and components belong in scene and template files only");
    const ReferenceTarget& target = FindTarget(id, ctx);
    if (target.isObject)
    {
        if (!spec.acceptsObject)
            ctx.path.Fail(fmt::format("id {} is {}, expected a component of type {}", id,
                                      ctx.references->Describe(target), spec.typeName()));
        // The target gives an index for an object rather than a pointer, so the assignment is put
        // off. The fixup keeps `field`, which must not move or die before it runs.
        ctx.references->AddObjectFixup(target.objectIndex, field, spec.assign);
        return;
    }
    // A matching type descriptor settles the question, so the checked assignment further down is
    // needed only for other types, which it may still accept or refuse.
    if (spec.exactType && target.type && target.type->type == spec.exactType)
    {
        spec.assignExact(field, target.component);
        return;
    }
    if (!spec.assignComponent(field, target.component))
        ctx.path.Fail(
            fmt::format("id {} is {}, expected {}", id, ctx.references->Describe(target), spec.typeName()));
}

Asset* ReadAssetPath(const ordered_json& in, std::string& path, bool (*fits)(Asset*),
                     std::string (*typeName)(), FieldReadContext& ctx)
{
    Json::Detail::RequireKind(in, ctx.path, ordered_json::value_t::string, "string (an asset path)");
    // Stored before the load, so the caller has the path even if loading the asset fails.
    path = in.get<std::string>();
    return LoadAssetPath(path, fits, typeName, ctx);
}

Asset* LoadAssetPath(const std::string& path, bool (*fits)(Asset*), std::string (*typeName)(),
                     FieldReadContext& ctx)
{
    // An empty path means no asset and needs no resources service. From here on the order matters:
    // `fits` and the message below it use the asset, so a failed load has to stop first.
    if (path.empty()) return nullptr;
    if (!ctx.resources)
        ctx.path.Fail(fmt::format("asset '{}' cannot be resolved here (no resources service)", path));
    std::string error;
    Asset* asset = ctx.resources->LoadFile(path, &error);
    if (!asset) ctx.path.Fail(error);
    if (!fits(asset))
        ctx.path.Fail(fmt::format("asset '{}' is a {}, expected {}", path, asset->typeName(), typeName()));
    return asset;
}

// The rows are built in a local list and handed over at the end, so a failure part way leaves the
// binding as it was. Fixups already added are not dropped here.
void ReadEventBinding(const ordered_json& in, EventBinding& binding, FieldReadContext& ctx)
{
    Json::Detail::RequireKind(in, ctx.path, ordered_json::value_t::array, "array of binding rows");
    if (!ctx.references) ctx.path.Fail("event bindings belong in scene and template files only");
    std::vector<EventBinding::Row> rows;
    rows.reserve(in.size()); // object references are filled in later through pointers into the rows
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        auto rowScope = ctx.path.Index(i);
        const ordered_json& r = in[i];
        Json::Detail::RequireKind(r, ctx.path, ordered_json::value_t::object, "object (a binding row)");
        static const std::vector<const char*> kRowMembers{"target", "action", "arg"};
        // An unknown member of a row is only reported and reading goes on, while a missing or
        // wrong known member stops the whole binding.
        ReportUnknownMembers(r, kRowMembers, 0, ctx);
        EventBinding::Row& row = rows.emplace_back();

        auto targetIt = r.find("target");
        auto actionIt = r.find("action");
        if (targetIt == r.end())
            ctx.path.Fail("a binding row needs a \"target\" (an object or component id)");
        if (actionIt == r.end()) ctx.path.Fail("a binding row needs an \"action\"");
        const ReferenceTarget* target = nullptr;
        {
            auto scope = ctx.path.Field("target");
            // The minimum of 1 refuses a null target, unlike an object argument, where 0 is
            // allowed.
            target = &FindTarget(ReadId(*targetIt, ctx.path, 1), ctx);
        }
        {
            auto scope = ctx.path.Field("action");
            std::string actionName;
            Json::JsonTraits<std::string>::Read(*actionIt, actionName, ctx.path);
            // The target has to be resolved first, because the same action name is looked up in a
            // different table for objects and for each component type.
            const ActionTable& table = target->isObject ? ObjectActions() : target->type->actions;
            row.action = table.Find(actionName);
            if (!row.action)
                ctx.path.Fail(fmt::format("unknown action '{}' of {} (its actions: {})", actionName,
                                          target->isObject ? std::string("objects") : target->type->name,
                                          table.Names()));
        }
        if (target->isObject)
            ctx.references->AddObjectFixup(target->objectIndex, &row.target, &AssignHandle<HandleTarget>);
        else
            row.target = Handle<HandleTarget>(target->component);

        if (auto argIt = r.find("arg"); argIt != r.end())
        {
            auto scope = ctx.path.Field("arg");
            row.arg = ReadArg(*argIt, ctx);
            if (row.arg.kind == BindingArgKind::Object)
            {
                auto objectScope = ctx.path.Field("object");
                // ReadArg has already made sure that there is exactly one member, so begin() is
                // the "object" value.
                const ordered_json& value = argIt->begin().value();
                std::int64_t id = ReadId(value, ctx.path, 0);
                if (id != 0)
                {
                    const ReferenceTarget& arg = FindTarget(id, ctx);
                    const BindingAction& action = *row.action;
                    // An action without an object type name accepts any target. Otherwise an
                    // object is judged by a flag and a component by a check on the instance
                    // itself.
                    bool fits =
                        !action.objectTypeName ||
                        (arg.isObject ? action.acceptsGameObject : action.acceptsComponent(arg.component));
                    if (!fits)
                        ctx.path.Fail(fmt::format("id {} is {}, but action '{}' takes {}", id,
                                                  ctx.references->Describe(arg), action.name,
                                                  action.objectTypeName()));
                    if (arg.isObject)
                        ctx.references->AddObjectFixup(arg.objectIndex, &row.arg.objectValue,
                                                       &AssignHandle<HandleTarget>);
                    else
                        row.arg.objectValue = Handle<HandleTarget>(arg.component);
                }
            }
        }
        auto scope = ctx.path.Field("action");
        // An action without a kind takes any argument. A row without "arg" still has the initial
        // kind of BindingArg, and that is what gets compared here.
        if (row.action->kind && *row.action->kind != row.arg.kind)
            ctx.path.Fail(fmt::format("action '{}' takes {}, the row gives {}", row.action->name,
                                      ToString(*row.action->kind), ToString(row.arg.kind)));
    }
    // Moving the vector hands over its buffer, so the rows keep their addresses and the fixups
    // that point into them stay valid.
    binding.rows() = std::move(rows);
}

namespace
{

using Json::Detail::JsonTextParser;

// An id in its plain form, at least `min`.
bool IdText(JsonTextParser& in, std::int64_t min, std::int64_t& id)
{
    Json::Detail::TextNumber number;
    // Negative numbers and other forms are refused rather than converted. The upper bound also
    // makes the cast to a signed id below lossless.
    if (!in.Number(number) || number.kind != Json::Detail::TextNumber::Kind::Unsigned ||
        number.unsignedValue < static_cast<std::uint64_t>(min) ||
        number.unsignedValue > static_cast<std::uint64_t>(SceneReferences::kMaxId))
        return false;
    id = static_cast<std::int64_t>(number.unsignedValue);
    return true;
}

// A row's "arg": one member naming its kind, its value in the plain form ReadArg reads alike.
bool ArgText(JsonTextParser& in, BindingArg& arg, std::int64_t& objectId)
{
    bool empty = false;
    bool more = false;
    std::string_view kind;
    if (!in.BeginObject(empty) || empty || !in.PlainKey(kind)) return false;
    // Stays false for an unknown kind, so the final test refuses the argument without a branch of
    // its own.
    bool read = false;
    if (kind == "bool")
    {
        arg.kind = BindingArgKind::Bool;
        read = ReadScalarText(in, arg.boolValue);
    }
    else if (kind == "int")
    {
        arg.kind = BindingArgKind::Int;
        read = ReadScalarText(in, arg.intValue);
    }
    else if (kind == "float")
    {
        arg.kind = BindingArgKind::Float;
        read = ReadScalarText(in, arg.floatValue);
    }
    else if (kind == "string")
    {
        arg.kind = BindingArgKind::String;
        read = in.Peek() == '"' && in.String(arg.stringValue);
    }
    else if (kind == "object")
    {
        arg.kind = BindingArgKind::Object;
        read = IdText(in, 0, objectId);
    }
    // `more` must be false after the first member, which is the text form of ReadArg's rule of
    // exactly one.
    return read && in.NextMember(more) && !more;
}

// One row, checked and resolved as ReadEventBinding does it, its object fixups added in the same
// order.
bool RowText(JsonTextParser& in, EventBinding::Row& row, SceneReferences& references)
{
    enum : unsigned
    {
        kTarget = 1,
        kAction = 2,
        kArg = 4
    };
    bool empty = false;
    bool more = false;
    // One bit per member seen. A second "target" finds its bit already set and the row is refused;
    // an unknown key leaves `read` false and is refused too, so that the document route can report
    // it.
    unsigned seen = 0;
    std::int64_t targetId = 0;
    std::int64_t argId = 0;
    std::string_view actionName;
    std::string actionScratch;
    if (!in.BeginObject(empty)) return false;
    for (more = !empty; more;)
    {
        std::string_view key;
        if (!in.PlainKey(key)) return false;
        unsigned member = 0;
        bool read = false;
        if (key == "target")
        {
            member = kTarget;
            read = IdText(in, 1, targetId);
        }
        else if (key == "action")
        {
            member = kAction;
            read = in.Peek() == '"' && in.StringView(actionName, actionScratch);
        }
        else if (key == "arg")
        {
            member = kArg;
            read = ArgText(in, row.arg, argId);
        }
        if (!read || (seen & member) != 0 || !in.NextMember(more)) return false;
        seen |= member;
    }
    // Target and action are required, "arg" is not. Resolving waits until the loop is over because
    // members may come in any order, and an action read before its target has no table to be
    // looked up in.
    if ((seen & (kTarget | kAction)) != (kTarget | kAction)) return false;
    const ReferenceTarget* target = references.Find(targetId);
    if (!target) return false;
    const ActionTable& table = target->isObject ? ObjectActions() : target->type->actions;
    row.action = table.Find(actionName);
    if (!row.action) return false;
    if (target->isObject)
        references.AddObjectFixup(target->objectIndex, &row.target, &AssignHandle<HandleTarget>);
    else
        row.target = Handle<HandleTarget>(target->component);
    // An id of 0 is a valid null argument and leaves objectValue as it was made.
    if (row.arg.kind == BindingArgKind::Object && argId != 0)
    {
        const ReferenceTarget* arg = references.Find(argId);
        if (!arg) return false;
        const BindingAction& action = *row.action;
        if (action.objectTypeName &&
            !(arg->isObject ? action.acceptsGameObject : action.acceptsComponent(arg->component)))
            return false;
        if (arg->isObject)
            references.AddObjectFixup(arg->objectIndex, &row.arg.objectValue, &AssignHandle<HandleTarget>);
        else
            row.arg.objectValue = Handle<HandleTarget>(arg->component);
    }
    // This can still refuse a row whose fixups have been added. RowText does not take them back;
    // its caller does.
    return !row.action->kind || *row.action->kind == row.arg.kind;
}

} // namespace

bool ReadEventBindingText(JsonTextParser& in, EventBinding& binding, FieldReadContext& ctx)
{
    // Returns false without a message. On false, `in` and the binding are unchanged and no fixups
    // of this call remain, so the caller can read the same value again by the other route.
    if (!ctx.references) return false;
    // Counted first: object references are filled in later through pointers into the rows, so the
    // rows are made where they stay.
    JsonTextParser probe = in;
    bool empty = false;
    bool more = false;
    std::size_t count = 0;
    std::string_view skipped;
    if (!probe.BeginArray(empty)) return false;
    // The first pass only steps over the elements: three rows give a count of 3, and an empty
    // array gives 0.
    for (more = !empty; more; ++count)
        if (!probe.SkipSpan(skipped) || !probe.NextElement(more)) return false;

    probe = in;
    std::vector<EventBinding::Row> rows;
    rows.reserve(count);
    // Marks where this binding's fixups begin, so that a failure removes those and keeps the ones
    // added earlier for other fields.
    const std::size_t fixupsBefore = ctx.references->fixups().size();
    probe.BeginArray(empty);
    for (more = !empty; more;)
        if (rows.size() == count || !RowText(probe, rows.emplace_back(), *ctx.references) ||
            !probe.NextElement(more))
        {
            // These fixups point into the local rows, which are destroyed on return, so they have
            // to go first.
            ctx.references->DropFixupsFrom(fixupsBefore);
            return false;
        }
    in = probe;
    // As in ReadEventBinding, the move keeps the rows' addresses. Nothing can fail any more at
    // this point, so the parser and the binding change together.
    binding.rows() = std::move(rows);
    return true;
}

} // namespace Detail

} // namespace Engine
