#include "engine/data/SceneReader.h"

#include "engine/core/World.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Json.h"
#include "engine/data/JsonTextParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>

namespace Engine
{

using nlohmann::ordered_json;

namespace
{

struct TransformFields
{
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;
    template <class V> void Fields(V& v)
    {
        v("localPosition", localPosition);
        v("localScale", localScale);
        v("localRotationZ", localRotationZ);
    }
};

// Where a problem is: an object of the list (or, for one that could not be read, its place), and
// one of its components; the labels are only made when a problem is reported.
struct Where
{
    const PreparedScene* scene = nullptr;
    std::size_t object = kNone;
    std::size_t component = kNone; // index into the object's prepared components
    std::string objectText;        // when there is no prepared object
    // When there is no prepared component: its place, and its type and id once read.
    std::size_t componentIndex = kNone;
    std::string_view componentType;
    std::int64_t componentId = 0;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::string ComponentText() const
    {
        if (componentIndex == kNone) return {};
        if (componentType.empty()) return fmt::format("[{}]", componentIndex);
        if (componentId != 0) return fmt::format("{} (id {})", componentType, componentId);
        return fmt::format("{} [{}]", componentType, componentIndex);
    }
};

class Locator final : public ProblemLocator
{
public:
    explicit Locator(const Where& where) : where_(where) {}
    void Locate(ContentProblem& problem) const override
    {
        problem.object =
            where_.object != Where::kNone ? where_.scene->ObjectLabel(where_.object) : where_.objectText;
        problem.component = where_.component != Where::kNone
                                ? where_.scene->ComponentLabel(where_.object, where_.component)
                                : where_.ComponentText();
    }

private:
    const Where& where_;
};

struct PendingFields
{
    Component* instance;
    const ComponentRegistration* type;
    const ordered_json* fields;
    std::size_t object;
    std::size_t component;
};

// What both readers of a file share: the scene being made, where a problem is, the field-read context.
class ReadState
{
protected:
    ReadState(PreparedScene& scene, std::vector<PreparedObject>& objects, SceneReferences& references,
              const SceneReadOptions& options, ContentProblems& problems)
        : scene_(scene), objects_(objects), references_(references), options_(options), problems_(problems)
    {
        ctx_.problems = &problems_;
        ctx_.where.file = scene_.file();
        ctx_.resources = options_.resources;
        ctx_.references = &references_;
        ctx_.locator = &locator_;
        where_.scene = &scene_;
        if (options_.fieldsRead)
        {
            ctx_.describe = &description_;
            description_.name = [this](const HandleTarget* target) { return NameOf(target); };
        }
    }

    void At(std::size_t object, std::size_t component = Where::kNone)
    {
        where_.object = object;
        where_.component = component;
        where_.objectText.clear();
        where_.componentIndex = Where::kNone;
        where_.componentType = {};
        where_.componentId = 0;
    }

    void ReadFields(const PendingFields& p, bool note = true)
    {
        At(p.object, p.component);
        description_.text.clear();
        p.type->readFields(*p.instance, *p.fields, ctx_);
        if (note && options_.fieldsRead)
            options_.fieldsRead->push_back(fmt::format("{}/{} {}", p.object, p.component, description_.text));
    }

    // The objects that references to objects will be filled in with, in order.
    void NoteFixups()
    {
        if (!options_.fieldsRead) return;
        std::string text = "fixups";
        for (const SceneReferences::Fixup& f : references_.fixups())
            text += fmt::format(" {}", f.objectIndex);
        options_.fieldsRead->push_back(std::move(text));
    }

    std::string NameOf(const HandleTarget* target) const
    {
        for (std::size_t o = 0; o < objects_.size(); ++o)
            for (std::size_t c = 0; c < objects_[o].components.size(); ++c)
                if (objects_[o].components[c].instance.get() == target)
                    return fmt::format("component {}/{}", o, c);
        return "a target of no component of this file";
    }

    static const ordered_json& NoFields()
    {
        static const ordered_json none = ordered_json::object();
        return none;
    }

    PreparedScene& scene_;
    std::vector<PreparedObject>& objects_;
    SceneReferences& references_;
    const SceneReadOptions& options_;
    ContentProblems& problems_;
    Where where_;
    Locator locator_{where_};
    FieldsDescription description_;
    FieldReadContext ctx_;
};

// A member name (up to fifteen bytes) and its closing quote as the two words of text they fill.
struct NameWords
{
    std::uint64_t first = 0;
    std::uint64_t firstMask = 0;
    std::uint64_t second = 0;
    std::uint64_t secondMask = 0;
};
// `names` is a table of records whose `text` is the member name.
template <class Name, std::size_t N> constexpr std::array<NameWords, N> WordsOf(const Name (&names)[N])
{
    std::array<NameWords, N> words{};
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t b = 0; b <= names[i].text.size(); ++b)
        {
            const std::string_view text = names[i].text;
            const std::uint64_t c = static_cast<unsigned char>(b < text.size() ? text[b] : '"');
            const unsigned shift = static_cast<unsigned>(8 * (b % 8));
            (b < 8 ? words[i].first : words[i].second) |= c << shift;
            (b < 8 ? words[i].firstMask : words[i].secondMask) |= std::uint64_t{0xFF} << shift;
        }
    return words;
}

// Reads the text straight into the prepared scene: the structure (objects, children, components,
// names, ids, transforms) as it comes, each component constructed where its text is, and each
// component's "fields" kept as its members' spans of the text and read from them
// (FieldReadContext::fromText) once every id is known. It takes only files without problems: at
// anything the document walk would report, or at text it does not take, it answers false and the
// caller drops what it made.
class TextWalker : ReadState
{
public:
    TextWalker(std::string_view text, PreparedScene& scene, std::vector<PreparedObject>& objects,
               SceneReferences& references, const SceneReadOptions& options, ContentProblems& problems)
        : ReadState(scene, objects, references, options, problems), in_(text),
          readEarly_(text.size() > kNearText)
    {
        Json::Detail::JsonTextParser::Prefetch(text, kNearText); // the walk reads the text once, in order
        // Sized from the text, so a large file does not regrow and move its lists and id table as it
        // goes: minified files hold an id in some hundred bytes, a component in some hundred and
        // fifty, an object in some three hundred (pretty-printed ones more).
        references_.Reserve(text.size() / 128);
        objects_.reserve(text.size() / 256 + 1);
        pending_.reserve(readEarly_ ? text.size() / 256 : text.size() / 128 + 1);
        fixupRanges_.reserve(text.size() / 128 + 1);
    }

    bool Document()
    {
        bool empty = false;
        bool more = false;
        std::string_view key;
        if (!in_.BeginObject(empty) || empty || !in_.KeyView(key, keyScratch_) || key != "objects" ||
            !in_.BeginArray(empty))
            return false;
        std::size_t roots = 0;
        for (more = !empty; more; ++roots)
            if (!Object(-1, 1) || !in_.NextElement(more)) return false;
        if (!in_.NextMember(more) || more || !in_.AtEnd()) return false;
        if (options_.isTemplate && roots != 1) return false;
        // What refers to ids the walk had not met yet, now that every id is known.
        for (const Pending& p : pending_)
            if (!ReadNow(p, problems_)) return false;
        if (readEarly_ && !pending_.empty()) OrderFixups();
        if (options_.fieldsRead)
            for (std::string& d : descriptions_)
                options_.fieldsRead->push_back(std::move(d));
        NoteFixups();
        return true;
    }

private:
    struct Pending
    {
        Component* instance;
        const ComponentRegistration* type;
        std::string_view fields; // the text of its "fields" (empty: it has none)
        std::size_t object;
        std::size_t component;
        std::size_t order; // its place among the file's components
    };

    // Reads a component's fields from its members' text; false (with what it added to the
    // references taken back) when they do not read cleanly. The fixups it adds and its
    // description are kept by the component's place, so both come out in file order whenever
    // the component is read.
    bool ReadNow(const Pending& p, ContentProblems& problems)
    {
        const std::size_t fixupsBefore = references_.fixups().size();
        const std::size_t problemsBefore = problems.total();
        ctx_.problems = &problems;
        ctx_.fromText = true;
        ctx_.textMembers = nullptr;
        ctx_.textMemberCount = 0;
        ctx_.textRecord = p.fields;
        ctx_.textTaken = false;
        ReadFields({p.instance, p.type, &NoFields(), p.object, p.component}, false);
        ctx_.fromText = false;
        ctx_.problems = &problems_;
        if (!ctx_.textTaken || problems.total() != problemsBefore)
        {
            references_.DropFixupsFrom(fixupsBefore);
            return false;
        }
        fixupRanges_[p.order] = {fixupsBefore, references_.fixups().size() - fixupsBefore};
        if (options_.fieldsRead)
            descriptions_[p.order] = fmt::format("{}/{} {}", p.object, p.component, description_.text);
        return true;
    }

    // True when every plain integer of the text (outside its strings) is 0 or an id met already:
    // then no reference in a component's fields waits for a later id. Only decides when a
    // component is read, never what it reads.
    bool IdsKnown(std::string_view text) const
    {
        {
            const char* p = text.data();
            const char* end = p + text.size();
            while (p != end)
            {
                const char c = *p;
                if (c == '"')
                    p = Json::Detail::JsonTextParser::StringEnd(p + 1, end);
                else if ((c >= '0' && c <= '9') || c == '-' || (c >= 'a' && c <= 'z'))
                {
                    const char* token = p;
                    std::uint64_t value = 0;
                    bool plain = c != '-';
                    for (; p != end && ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+' ||
                                        (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'));
                         ++p)
                    {
                        plain = plain && *p >= '0' && *p <= '9' && p - token < 12;
                        if (plain) value = value * 10 + static_cast<std::uint64_t>(*p - '0');
                    }
                    if (plain && value != 0 &&
                        (value > static_cast<std::uint64_t>(SceneReferences::kMaxId) ||
                         !references_.Find(static_cast<std::int64_t>(value))))
                        return false;
                }
                else if (c == ' ' || c == '\n')
                    p = Json::Detail::JsonTextParser::SkipWhiteSpace(p, end);
                else
                    ++p;
            }
        }
        return true;
    }

    // Reads the waiting components whose ids have all been met since, while their text is still
    // near, and keeps the rest in order. A large file that refers ahead (the next object, a
    // sibling's component) then holds a few hundred of them at a time rather than all of its
    // components until the end of the walk. The next look comes once as many more wait as are
    // left, so ones that wait for the end are not looked at again and again.
    void RetryPending()
    {
        std::size_t kept = 0;
        for (const Pending& p : pending_)
            if (!IdsKnown(p.fields) || !ReadNow(p, scratchProblems_)) pending_[kept++] = p;
        pending_.resize(kept);
        retryAt_ = std::max(kRetryBatch, 2 * kept);
    }

    // Fixups in the order of the components that added them, as the document walk adds them.
    void OrderFixups()
    {
        std::vector<SceneReferences::Fixup> ordered;
        ordered.reserve(references_.fixups().size());
        for (const auto& [first, count] : fixupRanges_)
            ordered.insert(ordered.end(), references_.fixups().begin() + static_cast<std::ptrdiff_t>(first),
                           references_.fixups().begin() + static_cast<std::ptrdiff_t>(first + count));
        references_.DropFixupsFrom(0);
        for (const SceneReferences::Fixup& f : ordered)
            references_.AddObjectFixup(f.objectIndex, f.field, f.assign);
    }

    enum Member : unsigned
    {
        kName = 1,
        kId = 2,
        kActive = 4,
        kLayer = 8,
        kTransform = 16,
        kComponents = 32,
        kChildren = 64,
        kType = 128,
        kEnabled = 256,
        kFields = 512,
        kUnknown = 1024
    };

    struct Name
    {
        std::string_view text;
        Member member;
    };
    static constexpr Name kObjectMembers[] = {{"id", kId},
                                              {"name", kName},
                                              {"components", kComponents},
                                              {"children", kChildren},
                                              {"transform", kTransform},
                                              {"active", kActive},
                                              {"layer", kLayer}};
    static constexpr Name kComponentMembers[] = {
        {"id", kId}, {"type", kType}, {"fields", kFields}, {"enabled", kEnabled}};
    // Both tables list the names in the order they mostly come in.
    static constexpr auto kObjectWords = WordsOf(kObjectMembers);
    static constexpr auto kComponentWords = WordsOf(kComponentMembers);

    // Sizes first: a name is compared only with the one of its length, in one compare of that
    // constant size.
    template <std::size_t N> static Member Classify(std::string_view key, const Name (&names)[N])
    {
        Member member = kUnknown;
        switch (key.size())
        {
        case 2:
            member = key[0] == 'i' && key[1] == 'd' ? kId : kUnknown;
            break;
        case 4:
            member = std::memcmp(key.data(), "name", 4) == 0   ? kName
                     : std::memcmp(key.data(), "type", 4) == 0 ? kType
                                                               : kUnknown;
            break;
        case 5:
            member = std::memcmp(key.data(), "layer", 5) == 0 ? kLayer : kUnknown;
            break;
        case 6:
            member = std::memcmp(key.data(), "fields", 6) == 0   ? kFields
                     : std::memcmp(key.data(), "active", 6) == 0 ? kActive
                                                                 : kUnknown;
            break;
        case 7:
            member = std::memcmp(key.data(), "enabled", 7) == 0 ? kEnabled : kUnknown;
            break;
        case 8:
            member = std::memcmp(key.data(), "children", 8) == 0 ? kChildren : kUnknown;
            break;
        case 9:
            member = std::memcmp(key.data(), "transform", 9) == 0 ? kTransform : kUnknown;
            break;
        case 10:
            member = std::memcmp(key.data(), "components", 10) == 0 ? kComponents : kUnknown;
            break;
        default:
            break;
        }
        // Only the kind of record's own members count.
        unsigned own = 0;
        for (const Name& n : names)
            own |= n.member;
        return (member & own) != 0 ? member : kUnknown;
    }

    // The next member's name, once per object or component (a repeated or unknown member is a
    // problem, or for the document reader a value that replaces the first).
    template <std::size_t N>
    bool NextKey(unsigned& seen, const Name (&names)[N], const std::array<NameWords, N>& words,
                 Member& member)
    {
        // Names as they stand in the text are matched in place; one with escapes is decoded first.
        int found = -1;
        if (const char* k = in_.NameStart())
        {
            const std::size_t left = static_cast<std::size_t>(in_.TextEnd() - k);
            if (left >= 16 && std::endian::native == std::endian::little)
            {
                // The name and its closing quote compared as two words with each candidate's.
                std::uint64_t first = 0;
                std::uint64_t second = 0;
                std::memcpy(&first, k, 8);
                std::memcpy(&second, k + 8, 8);
                for (std::size_t i = 0; i < N && found < 0; ++i)
                    if ((first & words[i].firstMask) == words[i].first &&
                        (second & words[i].secondMask) == words[i].second)
                        found = static_cast<int>(i);
            }
            else
                for (std::size_t i = 0; i < N && found < 0; ++i)
                {
                    const std::string_view text = names[i].text;
                    const std::size_t n = text.size();
                    if (left <= n || k[n] != '"') continue;
                    std::size_t c = 0;
                    while (c != n && k[c] == text[c])
                        ++c;
                    if (c == n) found = static_cast<int>(i);
                }
        }
        if (found >= 0)
        {
            if (!in_.TakeName(names[found].text.size())) return false;
            member = names[found].member;
        }
        else
        {
            std::string_view key;
            if (!in_.KeyView(key, keyScratch_)) return false;
            member = Classify(key, names);
        }
        if (member == kUnknown || (seen & member) != 0) return false;
        seen |= member;
        return true;
    }

    // A scalar member read with the serialiser's rules: plain values straight from the text, the
    // rarer forms as a small document.
    template <class T> bool Scalar(T& out)
    {
        if (Detail::ReadScalarText(in_, out)) return true;
        ordered_json value;
        if (!in_.Value(value)) return false;
        try
        {
            Json::JsonTraits<T>::Read(value, out, ctx_.path);
            return true;
        }
        catch (const Json::JsonError&)
        {
            return false;
        }
    }

    bool Id(std::int64_t& id)
    {
        if (std::uint32_t plain = 0; in_.ShortUnsigned(plain))
        {
            id = plain;
            return plain != 0; // 0 is no id
        }
        return RareId(id);
    }

    // An id in another form than a short plain integer; out of line, as ids mostly are plain.
    [[gnu::noinline]] bool RareId(std::int64_t& id)
    {
        Json::Detail::JsonTextParser probe = in_;
        Json::Detail::TextNumber number;
        if (probe.Number(number) && number.kind == Json::Detail::TextNumber::Kind::Unsigned &&
            number.unsignedValue >= 1 &&
            number.unsignedValue <= static_cast<std::uint64_t>(SceneReferences::kMaxId))
        {
            id = static_cast<std::int64_t>(number.unsignedValue);
            in_ = probe;
            return true;
        }
        ordered_json value;
        if (!in_.Value(value)) return false;
        try
        {
            id = Json::Detail::ReadSigned(value, ctx_.path, 1, SceneReferences::kMaxId);
            return true;
        }
        catch (const Json::JsonError&)
        {
            return false;
        }
    }

    bool Transform(PreparedObject& o)
    {
        TransformFields t;
        const Json::Detail::JsonTextParser at = in_;
        if (!Detail::ReadRecordText(in_, t, ctx_))
        {
            // A form the text route leaves (a repeated member): read as a small document.
            if (!problems_.empty()) return false;
            in_ = at;
            t = TransformFields{};
            if (!ReadTransformDocument(t)) return false;
        }
        o.localPosition = t.localPosition;
        o.localScale = t.localScale;
        o.localRotationZ = t.localRotationZ;
        return true;
    }

    bool ReadTransformDocument(TransformFields& t)
    {
        ordered_json value;
        if (!in_.Value(value)) return false;
        try
        {
            Detail::ReadRecord(value, t, ctx_);
        }
        catch (const Json::JsonError&)
        {
            return false;
        }
        return problems_.empty();
    }

    bool Object(int parent, int depth)
    {
        bool empty = false;
        bool more = false;
        if (!in_.BeginObject(empty)) return false;
        const std::size_t self = objects_.size();
        objects_.emplace_back().parent = parent;
        At(self);
        unsigned seen = 0;
        for (more = !empty; more;)
        {
            Member member = kUnknown;
            if (!NextKey(seen, kObjectMembers, kObjectWords, member)) return false;
            bool read = false;
            switch (member)
            {
            case kName:
                // Viewed where it stands (decoded only when it has escapes) and copied once.
                if (std::string_view name; in_.StringView(name, keyScratch_))
                {
                    objects_[self].name.assign(name);
                    read = true;
                }
                break;
            case kId:
                read = Id(objects_[self].id) &&
                       references_.Add(objects_[self].id, ReferenceTarget{true, self, nullptr, nullptr});
                break;
            case kActive:
                read = Scalar(objects_[self].active);
                break;
            case kLayer:
                read = Scalar(objects_[self].layer);
                break;
            case kTransform:
                read = Transform(objects_[self]);
                break;
            case kComponents:
                // The document reader constructs an object's components before its children's.
                read = (seen & kChildren) == 0 && Components(self);
                break;
            case kChildren:
                read = Children(self, depth);
                break;
            default:
                break;
            }
            if (!read || !in_.NextMember(more)) return false;
        }
        return true;
    }

    bool Children(std::size_t self, int depth)
    {
        bool empty = false;
        bool more = false;
        if (!in_.BeginArray(empty) || (!empty && depth >= options_.maxDepth)) return false;
        for (more = !empty; more;)
            if (!Object(static_cast<int>(self), depth + 1) || !in_.NextElement(more)) return false;
        return true;
    }

    bool Components(std::size_t object)
    {
        bool empty = false;
        bool more = false;
        if (!in_.BeginArray(empty)) return false;
        std::size_t index = 0;
        for (more = !empty; more; ++index)
            if (!ComponentAt(object, index) || !in_.NextElement(more)) return false;
        return true;
    }

    bool ComponentAt(std::size_t object, std::size_t index)
    {
        bool empty = false;
        bool more = false;
        if (!in_.BeginObject(empty)) return false;
        PreparedComponent made;
        made.index = index;
        std::string_view typeName;
        std::string_view fields;
        bool readInPlace = false;
        unsigned seen = 0;
        for (more = !empty; more;)
        {
            Member member = kUnknown;
            if (!NextKey(seen, kComponentMembers, kComponentWords, member)) return false;
            bool read = false;
            switch (member)
            {
            case kType:
                read = in_.StringView(typeName, typeScratch_);
                break;
            case kId:
                read = Id(made.id);
                break;
            case kEnabled:
                read = Scalar(made.enabled);
                break;
            case kFields:
                // The fields of a type whose fields hold no ids are read where they are, once the
                // type is known; others are passed over by their brackets alone (the field reader
                // checks them as it reads them later).
                if ((seen & kType) != 0 && !Make(made, typeName)) return false;
                readInPlace = made.instance && ReadInPlace(made, object);
                read = readInPlace || in_.SkipSpan(fields);
                break;
            default:
                break;
            }
            if (!read || !in_.NextMember(more)) return false;
        }
        if ((seen & kType) == 0) return false;
        if (!made.instance && !Make(made, typeName)) return false;
        if (made.id != 0 &&
            !references_.Add(made.id, ReferenceTarget{false, object, made.instance.get(), made.type}))
            return false;
        auto& list = objects_[object].components;
        // Most objects have one to four components: room for four at the first, rather than the
        // list growing (and moving what it holds) at the second, third and fifth.
        if (list.empty()) list.reserve(kComponentsAtFirst);
        const Pending p{made.instance.get(), made.type, fields, object, list.size(), fixupRanges_.size()};
        list.push_back(std::move(made));
        fixupRanges_.emplace_back(0, 0);
        if (options_.fieldsRead)
            descriptions_.push_back(readInPlace
                                        ? fmt::format("{}/{} {}", object, p.component, description_.text)
                                        : std::string());
        At(object);
        if (readInPlace) return true;
        // A file whose text stays in the cache is read once every id is known, in file order. In a
        // larger one a component is read while its text is at hand; one that may refer to an id
        // further on waits for the end of the walk, its fields' text kept until then (as does one
        // that does not read cleanly now). A type whose fields hold no ids need not be looked
        // through for them.
        if (!readEarly_)
        {
            pending_.push_back(p);
            return true;
        }
        const bool plain = p.type->plainFields && p.type->plainFields(*p.instance);
        if (!(plain || IdsKnown(fields)) || !ReadNow(p, scratchProblems_))
        {
            pending_.push_back(p);
            if (pending_.size() >= retryAt_) RetryPending();
        }
        At(object);
        return true;
    }

    // The component's type found and an instance made; false where the document reader reports it
    // (or, for a constructor that throws, lets it pass as it always did).
    [[gnu::always_inline]] bool Make(PreparedComponent& made, std::string_view typeName)
    {
        made.type = options_.components->Find(typeName);
        if (!made.type) return false;
        try
        {
            made.instance = made.type->create();
        }
        catch (...)
        {
            return false;
        }
        return true;
    }

    // A component whose fields hold no ids read from the text where it is, as ReadNow reads them:
    // false (the cursor back at the fields, what the read found dropped) when its type's fields may
    // hold ids or the text does not read cleanly now, for the fields to be passed over and read
    // later as other components' are. A plain read adds no references, so nothing is taken back.
    bool ReadInPlace(const PreparedComponent& made, std::size_t object)
    {
        if (!made.type->readFieldsText || !made.type->plainFields || !made.type->plainFields(*made.instance))
            return false;
        const Json::Detail::JsonTextParser at = in_;
        const std::size_t problemsBefore = scratchProblems_.total();
        At(object);
        description_.text.clear();
        ctx_.problems = &scratchProblems_;
        const bool read = made.type->readFieldsText(*made.instance, in_, ctx_);
        ctx_.problems = &problems_;
        if (read && scratchProblems_.total() == problemsBefore) return true;
        in_ = at;
        return false;
    }

    Json::Detail::JsonTextParser in_;
    static constexpr std::size_t kComponentsAtFirst = 4;
    static constexpr std::size_t kNearText = 64 * 1024;
    // Components are read before the end of the walk only in files larger than kNearText (there
    // the fixups they add are put back in file order at the end).
    bool readEarly_;
    std::string keyScratch_;  // a member name with escapes, decoded
    std::string typeScratch_; // a type name with escapes, decoded
    std::vector<Pending> pending_;
    static constexpr std::size_t kRetryBatch = 256; // more than a part scene's components
    std::size_t retryAt_ = kRetryBatch;
    std::vector<std::pair<std::size_t, std::size_t>> fixupRanges_; // per component: first, count
    std::vector<std::string> descriptions_;                        // per component, when asked for
    ContentProblems scratchProblems_; // what a read before the end of the walk found, dropped
};

class Walker : ReadState
{
public:
    Walker(PreparedScene& scene, std::vector<PreparedObject>& objects, SceneReferences& references,
           const SceneReadOptions& options, ContentProblems& problems)
        : ReadState(scene, objects, references, options, problems), before_(problems.total())
    {
    }

    void Document(const ordered_json& document)
    {
        if (!document.is_object())
        {
            Problem({}, fmt::format("expected a JSON object with \"objects\", got {}",
                                    Json::Detail::TypeName(document)));
            return;
        }
        for (const auto& [key, value] : document.items())
            if (key != "objects") Problem(key, "unknown member (a scene file has \"objects\")");
        auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array())
        {
            Problem("objects", "expected an array of objects");
            return;
        }
        if (options_.isTemplate && objects->size() != 1)
            Problem("objects",
                    fmt::format("a template has exactly one root object, this one has {}", objects->size()));
        for (std::size_t i = 0; i < objects->size() && !Done(); ++i)
            ReadObject((*objects)[i], -1, 1, i);
        for (const PendingFields& p : pending_)
        {
            if (Done()) break;
            ReadFields(p);
        }
        NoteFixups();
    }

private:
    // The file is known to be bad and the list holds no more: reading on would list nothing.
    bool Done() const { return problems_.full() && problems_.total() != before_; }

    void Problem(std::string field, std::string message)
    {
        ContentProblem problem{scene_.file(), {}, {}, std::move(field), std::move(message)};
        locator_.Locate(problem);
        problems_.Add(std::move(problem));
    }

    // One structural member, read with the serialiser's rules (records strictly); false (problem
    // added) when it fails.
    template <class T> bool Member(const ordered_json& value, T& out, const char* name)
    {
        std::size_t before = problems_.total();
        auto scope = ctx_.path.Field(name);
        try
        {
            if constexpr (HasFields<T>)
                Detail::ReadRecord(value, out, ctx_);
            else
                Json::JsonTraits<T>::Read(value, out, ctx_.path);
        }
        catch (const Json::JsonError& e)
        {
            ctx_.Report(e);
        }
        return problems_.total() == before;
    }

    bool Id(const ordered_json& value, std::int64_t& id)
    {
        auto scope = ctx_.path.Field("id");
        try
        {
            id = Json::Detail::ReadSigned(value, ctx_.path, 1, SceneReferences::kMaxId);
            return true;
        }
        catch (const Json::JsonError&)
        {
            ctx_.Report(fmt::format("expected a positive integer id up to {}", SceneReferences::kMaxId));
            return false;
        }
    }

    void Register(std::int64_t id, ReferenceTarget target)
    {
        std::string previous;
        if (!references_.Add(id, target, &previous))
            Problem("id", fmt::format("id {} is used twice (also by {})", id, previous));
    }

    void ReadObject(const ordered_json& in, int parent, int depth, std::size_t index)
    {
        if (!in.is_object())
        {
            std::string place =
                parent < 0
                    ? fmt::format("[{}]", index)
                    : fmt::format("{}/[{}]", scene_.ObjectPath(static_cast<std::size_t>(parent)), index);
            At(Where::kNone);
            where_.objectText = "'" + place + "'";
            Problem({}, fmt::format("expected an object, got {}", Json::Detail::TypeName(in)));
            return;
        }
        std::size_t self = objects_.size();
        objects_.emplace_back().parent = parent;
        At(self);
        // Name and id first: every later problem of the object is labelled with them.
        if (auto it = in.find("name"); it != in.end())
        {
            std::string name;
            if (Member(*it, name, "name")) objects_[self].name = std::move(name);
        }
        if (auto it = in.find("id"); it != in.end())
        {
            std::int64_t id = 0;
            if (Id(*it, id))
            {
                objects_[self].id = id;
                Register(id, ReferenceTarget{true, self, nullptr, nullptr});
            }
        }

        const ordered_json* components = nullptr;
        const ordered_json* children = nullptr;
        for (const auto& [key, value] : in.items())
        {
            PreparedObject& o = objects_[self]; // children below may move the list; not this loop
            if (key == "name" || key == "id") continue;
            if (key == "active")
                Member(value, o.active, "active");
            else if (key == "layer")
                Member(value, o.layer, "layer");
            else if (key == "transform")
            {
                TransformFields t;
                if (Member(value, t, "transform"))
                {
                    o.localPosition = t.localPosition;
                    o.localScale = t.localScale;
                    o.localRotationZ = t.localRotationZ;
                }
            }
            else if (key == "components")
                components = &value;
            else if (key == "children")
                children = &value;
            else
                Problem(key, "unknown member (an object has id, name, active, layer, transform, components, "
                             "children)");
        }

        if (components)
        {
            if (!components->is_array())
                Problem("components",
                        fmt::format("expected an array, got {}", Json::Detail::TypeName(*components)));
            else
            {
                objects_[self].components.reserve(components->size());
                for (std::size_t i = 0; i < components->size(); ++i)
                    ReadComponent((*components)[i], self, i);
            }
        }

        if (children)
        {
            At(self);
            if (!children->is_array())
                Problem("children",
                        fmt::format("expected an array, got {}", Json::Detail::TypeName(*children)));
            else if (!children->empty() && depth >= options_.maxDepth)
                Problem("children",
                        fmt::format("objects are nested deeper than {} levels", options_.maxDepth));
            else
                for (std::size_t i = 0; i < children->size() && !Done(); ++i)
                    ReadObject((*children)[i], static_cast<int>(self), depth + 1, i);
        }
    }

    void ReadComponent(const ordered_json& in, std::size_t object, std::size_t index)
    {
        At(object);
        where_.componentIndex = index;
        if (!in.is_object())
        {
            Problem({}, fmt::format("expected an object, got {}", Json::Detail::TypeName(in)));
            return;
        }
        auto typeIt = in.find("type");
        if (typeIt == in.end())
        {
            Problem("type", "a component needs a \"type\"");
            return;
        }
        if (!typeIt->is_string())
        {
            Problem("type", fmt::format("expected string, got {}", Json::Detail::TypeName(*typeIt)));
            return;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        where_.componentType = typeName;
        std::int64_t id = 0;
        if (auto it = in.find("id"); it != in.end() && Id(*it, id)) where_.componentId = id;

        PreparedComponent made;
        made.id = id;
        made.index = index;
        const ordered_json* fields = nullptr;
        for (const auto& [key, value] : in.items())
        {
            if (key == "type" || key == "id") continue;
            if (key == "enabled")
                Member(value, made.enabled, "enabled");
            else if (key == "fields")
                fields = &value;
            else
                Problem(key, "unknown member (a component has id, type, enabled, fields)");
        }
        made.type = options_.components->Find(typeName);
        if (!made.type)
        {
            Problem({}, fmt::format("unknown component type '{}'", typeName));
            return;
        }
        try
        {
            made.instance = made.type->create();
        }
        catch (const std::exception& e)
        {
            Problem({}, fmt::format("constructing it failed: {}", e.what()));
            return;
        }
        auto& list = objects_[object].components;
        if (id != 0) Register(id, ReferenceTarget{false, object, made.instance.get(), made.type});
        pending_.push_back(
            {made.instance.get(), made.type, fields ? fields : &NoFields(), object, list.size()});
        list.push_back(std::move(made));
    }

    std::size_t before_;
    std::vector<PendingFields> pending_;
};

} // namespace

std::unique_ptr<PreparedScene> SceneReader::Read(std::string_view text, const std::string& file,
                                                 const SceneReadOptions& options, ContentProblems& problems)
{
    if (auto scene = ReadText(text, file, options)) return scene;
    ordered_json document;
    try
    {
        document = Json::Detail::ParseText(text);
    }
    catch (const Json::JsonError& e)
    {
        problems.Add({file, {}, {}, {}, e.what()});
        return nullptr;
    }
    return ReadDocument(document, file, options, problems);
}

std::unique_ptr<PreparedScene> SceneReader::ReadText(std::string_view text, const std::string& file,
                                                     const SceneReadOptions& options)
{
    std::unique_ptr<PreparedScene> scene = NewScene(file);
    std::vector<std::string> fieldsRead;
    SceneReadOptions own = options;
    if (options.fieldsRead) own.fieldsRead = &fieldsRead;
    ContentProblems problems;
    TextWalker walker(text, *scene, scene->objects_, scene->references_, own, problems);
    if (!walker.Document() || !problems.empty()) return nullptr;
    if (options.fieldsRead)
        options.fieldsRead->insert(options.fieldsRead->end(), fieldsRead.begin(), fieldsRead.end());
    return scene;
}

std::unique_ptr<PreparedScene> SceneReader::ReadDocument(const ordered_json& document,
                                                         const std::string& file,
                                                         const SceneReadOptions& options,
                                                         ContentProblems& problems)
{
    std::unique_ptr<PreparedScene> scene = NewScene(file);
    std::size_t before = problems.total();
    Walker walker(*scene, scene->objects_, scene->references_, options, problems);
    walker.Document(document);
    if (problems.total() != before) return nullptr;
    return scene;
}

std::unique_ptr<PreparedScene> SceneReader::NewScene(const std::string& file)
{
    auto scene = std::make_unique<PreparedScene>();
    scene->file_ = file;
    const PreparedScene* self = scene.get();
    scene->references_.SetDescriber(
        [self](const ReferenceTarget& t) {
            return t.isObject ? "object '" + self->ObjectPath(t.objectIndex) + "'"
                              : "component " + t.type->name;
        });
    return scene;
}

std::string PreparedScene::ObjectPath(std::size_t index) const
{
    std::string path = objects_[index].name;
    for (int p = objects_[index].parent; p >= 0; p = objects_[static_cast<std::size_t>(p)].parent)
        path = objects_[static_cast<std::size_t>(p)].name + "/" + path;
    return path;
}

std::string PreparedScene::ObjectLabel(std::size_t index) const
{
    if (objects_[index].id != 0) return fmt::format("'{}' (id {})", ObjectPath(index), objects_[index].id);
    return fmt::format("'{}'", ObjectPath(index));
}

std::string PreparedScene::ComponentLabel(std::size_t object, std::size_t component) const
{
    const PreparedComponent& c = objects_[object].components[component];
    return c.id != 0 ? fmt::format("{} (id {})", c.type->name, c.id)
                     : fmt::format("{} [{}]", c.type->name, c.index);
}

std::vector<GameObject*> PreparedScene::Build(World& world, GameObject* parent)
{
    return Build(world, parent, false);
}

std::vector<GameObject*> PreparedScene::BuildMovingNames(World& world, GameObject* parent)
{
    return Build(world, parent, true);
}

std::vector<GameObject*> PreparedScene::Build(World& world, GameObject* parent, bool moveNames)
{
    if (built_) throw std::logic_error("PreparedScene::Build called twice for " + file_);
    built_ = true;
    std::vector<GameObject*> made(objects_.size(), nullptr);
    // Each object's children counted first, so its list is made once at its size.
    std::vector<std::uint32_t> children(objects_.size(), 0);
    for (const PreparedObject& o : objects_)
        if (o.parent >= 0) ++children[static_cast<std::size_t>(o.parent)];
    try
    {
        BuildObjects(world, parent, children, moveNames, made);
    }
    catch (...)
    {
        // Nothing has woken: the roots made so far go again at the frame's end, without callbacks.
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i] && objects_[i].parent < 0) world.Destroy(made[i]);
        throw;
    }
    for (const SceneReferences::Fixup& f : references_.fixups())
        f.assign(f.field, made[f.objectIndex]);
    // Each object's first components are the ones it was built with, in their order: what a call
    // adds goes after them, and nothing leaves the list before the frame's end.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t j = 0; j < objects_[i].components.size(); ++j)
            if (const ComponentRegistration* type = objects_[i].components[j].type; type->fieldsApplied)
                if (Component* component = made[i]->component(j); !component->IsDead()) try
                    {
                        type->fieldsApplied(*component);
                    }
                    catch (...)
                    {
                        Log::Exception(std::current_exception(),
                                       fmt::format("OnFieldsApplied of {} on '{}' in {}", type->name,
                                                   component->gameObject().name(), file_));
                    }
    return made;
}

void PreparedScene::BuildObjects(World& world, GameObject* parent, const std::vector<std::uint32_t>& children,
                                 bool moveNames, std::vector<GameObject*>& made)
{
    // Where names move to the objects made, a problem text (which names an object by its path)
    // takes the names on that path back from the objects first.
    auto label = [&](std::size_t index)
    {
        if (moveNames)
            for (int k = static_cast<int>(index); k >= 0; k = objects_[static_cast<std::size_t>(k)].parent)
                if (GameObject* g = made[static_cast<std::size_t>(k)])
                    objects_[static_cast<std::size_t>(k)].name = g->name();
        return ObjectLabel(index);
    };
    for (std::size_t i = 0; i < objects_.size(); ++i)
    {
        PreparedObject& o = objects_[i];
        GameObject* p = o.parent < 0 ? parent : made[static_cast<std::size_t>(o.parent)];
        // Copied where the world will refuse the object, which keeps it out of `made`.
        const bool move = moveNames && !world.quitting() && !(p && p->IsDestroyMarked());
        GameObject* g = world.CreateObject(move ? std::move(o.name) : o.name, p);
        if (!g) throw std::runtime_error(fmt::format("{}: object {} could not be created", file_, label(i)));
        made[i] = g;
        Apply(o, *g, children[i]);
        for (PreparedComponent& c : o.components)
        {
            Component* attached = g->AttachComponent(std::move(c.instance), *c.type->typeInfo, false);
            if (!attached)
                throw std::runtime_error(
                    fmt::format("{}: a component of object {} could not be attached", file_, label(i)));
            if (!c.enabled) attached->SetEnabled(false);
        }
    }
}

} // namespace Engine
