#pragma once
// The strict field reader of authored data: scene, template and asset files read a component's or
// asset's "fields" object through the type's field visitor with the JSON serialiser's value rules
// (JsonTraits.h), with these differences, because the text is authored and a typo must not pass:
// - a member that names no field of the type is an error (in nested records too);
// - Handle<T> fields hold the id of an object or component of the same file (0 for none), checked
//   against T; AssetRef<T> fields hold an asset path, loaded and checked against T;
//   EventBinding fields hold binding rows (EventBinding.h);
// - a record (component, asset or nested record) with `std::string Validate() const` is checked
//   once its fields read cleanly; a non-empty answer is a problem at the record's path. It must
//   look at its own fields only (a component's object does not exist yet);
// - every problem is collected with its file, object, component and field, and reading goes on
//   with the next field, so one pass reports them all.
// Members missing from the text keep the values the constructor gave.

#include "engine/core/GameObject.h"
#include "engine/data/ActionList.h"
#include "engine/data/AssetRef.h"
#include "engine/data/ContentProblem.h"
#include "engine/data/EventBinding.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonError.h"
#include "engine/data/JsonPath.h"
#include "engine/data/JsonTextParser.h"
#include "engine/data/JsonTraits.h"
#include "engine/data/SceneReferences.h"

#include <atomic>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{

class Resources;

// Fills in the object and component of a problem; labels are only worked out when one is found.
class ProblemLocator
{
public:
    virtual void Locate(ContentProblem& problem) const = 0;

protected:
    ~ProblemLocator() = default;
};

// For the tests that compare the ways a scene file is read: a record's values as text once read,
// references named by `name` (references to objects are filled in later and read as none).
struct FieldsDescription
{
    std::string text;
    std::function<std::string(const HandleTarget*)> name;
};

// One member of a record's text: its name (no escapes) and its value's text.
struct TextMember
{
    std::string_view key;
    std::string_view value;
};

struct FieldReadContext
{
    ContentProblems* problems = nullptr;
    ContentProblem where; // the file (and object and component, unless a locator gives them)
    const ProblemLocator* locator = nullptr;
    Json::JsonPath path;
    Resources* resources = nullptr;        // resolves AssetRef fields
    SceneReferences* references = nullptr; // null outside scene and template files
    std::vector<const char*> known;        // field names of the records being read, innermost last
    // Scene files read straight from their text (SceneReader.h) set `fromText`: the record is read
    // from `textRecord` (its whole text, when not empty) or from `textMembers` (its members' names
    // and value texts, as the text gives them) rather than from the document handed in, and
    // `textTaken` tells whether it read cleanly. It is false for anything the document reader
    // would report and for forms left to it, and the file is then read as a document.
    bool fromText = false;
    std::string_view textRecord;
    const TextMember* textMembers = nullptr;
    std::size_t textMemberCount = 0;
    bool textTaken = false;
    FieldsDescription* describe = nullptr; // when set, each record read is described into it

    // A problem at the current field path.
    void Report(std::string message);
    void Report(const Json::JsonError& error);
};

namespace Detail
{

template <class T> struct IsHandle : std::false_type
{
};
template <class T> struct IsHandle<Handle<T>> : std::true_type
{
};
template <class T> struct IsTextMap : std::false_type
{
};
template <class T, class C, class A> struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type
{
};
template <class T> struct IsVector : std::false_type
{
};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type
{
};

struct HandleSpec
{
    bool acceptsObject;
    // Assigns a component that is a T (one cast through the hierarchy answers both); false, the
    // field left alone, for one that is not.
    bool (*assignComponent)(void* field, Component* target);
    std::string (*typeName)();
    SceneReferences::Assign assign;
    // A component of exactly this type (its registration's type) is assigned without a cast
    // through the hierarchy; null where the handle's type cannot be reached that way.
    const std::type_info* exactType;
    void (*assignExact)(void* field, Component* target);
};

template <class T> void AssignHandle(void* field, HandleTarget* target)
{
    *static_cast<Handle<T>*>(field) = Handle<T>(dynamic_cast<T*>(target));
}

template <class T> bool AssignComponentHandle(void* field, Component* target)
{
    T* cast = dynamic_cast<T*>(target);
    if (!cast) return false;
    *static_cast<Handle<T>*>(field) = Handle<T>(cast);
    return true;
}

template <class T>
concept ReachedFromComponent = requires(Component* c)
{
    static_cast<T*>(c);
};

template <class T> void AssignExactHandle(void* field, Component* target)
{
    if constexpr (ReachedFromComponent<T>)
        *static_cast<Handle<T>*>(field) = Handle<T>(static_cast<T*>(target));
}

// Throw JsonError (through ctx.path) for a problem with this value.
void ReadHandleId(const nlohmann::ordered_json& in, void* field, const HandleSpec& spec,
                  FieldReadContext& ctx);
Asset* ReadAssetPath(const nlohmann::ordered_json& in, std::string& path, bool (*fits)(Asset*),
                     std::string (*typeName)(), FieldReadContext& ctx);
// The checks and lookups of the two above once the id or path is read.
void AssignHandleId(std::int64_t id, void* field, const HandleSpec& spec, FieldReadContext& ctx);
Asset* LoadAssetPath(const std::string& path, bool (*fits)(Asset*), std::string (*typeName)(),
                     FieldReadContext& ctx);

template <class T> const HandleSpec& HandleSpecOf()
{
    static const HandleSpec spec{std::is_base_of_v<T, GameObject>,
                                 &AssignComponentHandle<T>,
                                 &TypeName<T>,
                                 &AssignHandle<T>,
                                 ReachedFromComponent<T> ? &typeid(T) : nullptr,
                                 &AssignExactHandle<T>};
    return spec;
}
template <class T> bool FitsAsset(Asset* asset)
{
    // Mostly of exactly the type asked for: its type id answers without a walk of the bases.
    return typeid(*asset) == typeid(T) || dynamic_cast<T*>(asset) != nullptr;
}
template <class T> std::string AssetTypeName()
{
    return DemangledName(typeid(T));
}
void ReadEventBinding(const nlohmann::ordered_json& in, EventBinding& binding, FieldReadContext& ctx);
// An event binding whose rows are in their usual form (plain member names, each once; integer ids;
// an argument of one known kind in its plain form), read straight from the text: true when it was
// one and every row resolved, with the rows, lookups and object fixups ReadEventBinding makes of
// it. False takes nothing from `in` and adds nothing, for the document reader to read the value
// and report what is wrong with it.
bool ReadEventBindingText(Json::Detail::JsonTextParser& in, EventBinding& binding, FieldReadContext& ctx);
// Reports the members of `in` not among known[from...].
void ReportUnknownMembers(const nlohmann::ordered_json& in, const std::vector<const char*>& known,
                          std::size_t from, FieldReadContext& ctx);

template <class F> void ReadValue(const nlohmann::ordered_json& in, F& field, FieldReadContext& ctx);

// The visitor handed to a type's Fields.
class StrictFieldReader
{
public:
    StrictFieldReader(const nlohmann::ordered_json& in, FieldReadContext& ctx)
        : in_(in), ctx_(ctx), from_(ctx.known.size())
    {
    }
    StrictFieldReader(const StrictFieldReader&) = delete;
    StrictFieldReader& operator=(const StrictFieldReader&) = delete;
    ~StrictFieldReader() { ctx_.known.resize(from_); }

    template <class F> void operator()(const char* name, F& field)
    {
        ctx_.known.push_back(name);
        auto member = in_.find(name);
        if (member == in_.end()) return;
        ++matched_;
        auto scope = ctx_.path.Field(name);
        try
        {
            ReadValue(*member, field, ctx_);
        }
        catch (const Json::JsonError& e)
        {
            ctx_.Report(e);
        }
    }

    // Parsed objects hold each key once, so every member matched means none is unknown.
    void Finish()
    {
        if (matched_ != in_.size()) ReportUnknownMembers(in_, ctx_.known, from_, ctx_);
    }

private:
    const nlohmann::ordered_json& in_;
    FieldReadContext& ctx_;
    std::size_t from_;
    std::size_t matched_ = 0;
};

// A record that checks itself once read: `std::string Validate() const`, empty when it is fine.
template <class T>
concept SelfValidating = requires(const T& record)
{
    {
        record.Validate()
        } -> std::convertible_to<std::string>;
};

template <class T> void ReadRecord(const nlohmann::ordered_json& in, T& record, FieldReadContext& ctx)
{
    Json::Detail::RequireKind(in, ctx.path, nlohmann::ordered_json::value_t::object, "object");
    const std::size_t before = ctx.problems->total();
    {
        StrictFieldReader reader(in, ctx);
        if constexpr (HasFields<T>) record.Fields(reader);
        reader.Finish();
    }
    // Only a record that read cleanly is checked as a whole: its fields are what the text says.
    if constexpr (SelfValidating<T>)
        if (ctx.problems->total() == before)
            if (std::string error = record.Validate(); !error.empty()) ctx.Report(std::move(error));
}

template <class F> void ReadValue(const nlohmann::ordered_json& in, F& field, FieldReadContext& ctx)
{
    if constexpr (IsHandle<F>::value)
    {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(field.Get())>>;
        ReadHandleId(in, &field, HandleSpecOf<T>(), ctx);
    }
    else if constexpr (IsAssetRef<F>::value)
    {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(field.Get())>>;
        std::string path;
        Asset* asset = ReadAssetPath(in, path, &FitsAsset<T>, &AssetTypeName<T>, ctx);
        field.Set(static_cast<T*>(asset), std::move(path)); // null or a T (FitsAsset)
    }
    else if constexpr (std::is_same_v<F, EventBinding>)
        ReadEventBinding(in, field, ctx);
    else if constexpr (IsVector<F>::value && !std::is_same_v<F, std::vector<bool>>)
    {
        Json::Detail::RequireKind(in, ctx.path, nlohmann::ordered_json::value_t::array, "array");
        // Read in place: references to objects are filled in later through pointers into the
        // elements, and moving the vector keeps its buffer.
        F list(in.size());
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            auto scope = ctx.path.Index(i);
            ReadValue(in[i], list[i], ctx);
        }
        field = std::move(list);
    }
    else if constexpr (IsTextMap<F>::value)
    {
        // Keys are free text (property names); the values are read strictly.
        Json::Detail::RequireKind(in, ctx.path, nlohmann::ordered_json::value_t::object, "object");
        F map;
        for (const auto& [key, value] : in.items())
        {
            auto scope = ctx.path.Field(key);
            ReadValue(value, map[key], ctx);
        }
        field = std::move(map);
    }
    else if constexpr (HasFields<F>)
        ReadRecord(in, field, ctx);
    else
    {
        Json::Detail::CheckSerialisable<F>();
        Json::JsonTraits<F>::Read(in, field, ctx.path);
    }
}

template <class F> bool ReadValueText(Json::Detail::JsonTextParser& in, F& field, FieldReadContext& ctx);

// The visitor of a record read straight from the text: its members were found in text order and
// are read in field order, as the document reader reads them.
class TextFieldReader
{
public:
    TextFieldReader(const TextMember* members, std::size_t count, FieldReadContext& ctx)
        : members_(members), count_(count), ctx_(ctx)
    {
    }
    TextFieldReader(const TextFieldReader&) = delete;
    TextFieldReader& operator=(const TextFieldReader&) = delete;

    template <class F> void operator()(const char* name, F& field)
    {
        if (!ok_) return;
        const std::string_view wanted(name);
        for (std::size_t i = 0; i < count_; ++i)
            if (members_[i].key == wanted)
            {
                ++matched_;
                Json::Detail::JsonTextParser value(members_[i].value);
                ok_ = ReadValueText(value, field, ctx_) && value.AtEnd();
                return;
            }
    }

    // Every member read, and each named a field.
    bool Clean() const { return ok_ && matched_ == count_; }

private:
    const TextMember* members_;
    std::size_t count_;
    FieldReadContext& ctx_;
    std::size_t matched_ = 0;
    bool ok_ = true;
};

// A record's members in text order, into `members` (false for a repeated name, a name with
// escapes, more than `capacity` members, or text that is not an object).
bool SplitMembersText(Json::Detail::JsonTextParser& in, TextMember* members, std::size_t capacity,
                      std::size_t& count);

// The most members a record read from its text may have.
inline constexpr std::size_t kMaxTextMembers = 64;

template <class F> bool PlainValue();

// Looks at a record type's fields once: each plain, no name twice, not too many to split.
struct PlainProbe
{
    bool plain = true;
    std::size_t count = 0;
    std::string_view names[kMaxTextMembers];
    template <class F> void operator()(const char* name, F&)
    {
        if (!plain) return;
        plain = count < kMaxTextMembers && PlainValue<F>();
        for (std::size_t i = 0; plain && i < count; ++i)
            plain = names[i] != name;
        if (plain) names[count++] = name;
    }
};

// A record whose reading touches nothing but the record: its fields are numbers, booleans, enums,
// strings, lists and records of those (no object or asset references, no bindings), each named
// once. Such a record can be read from its text as its members come, and read again another way
// when they come in another order. A record that holds itself counts as not plain.
template <class T> bool PlainRecord()
{
    if constexpr (!HasFields<T>)
        return true;
    else if constexpr (!std::is_default_constructible_v<T>)
        return false;
    else
    {
        static std::atomic<int> known{0}; // 0 not worked out yet, 1 plain, 2 not
        thread_local bool probing = false;
        if (const int k = known.load(std::memory_order_relaxed)) return k == 1;
        if (probing) return false;
        probing = true;
        PlainProbe probe;
        T record{};
        record.Fields(probe);
        probing = false;
        known.store(probe.plain ? 1 : 2, std::memory_order_relaxed);
        return probe.plain;
    }
}

template <class F> bool PlainValue()
{
    if constexpr (IsHandle<F>::value || IsAssetRef<F>::value || std::is_same_v<F, EventBinding>)
        return false;
    else if constexpr (IsVector<F>::value)
        return PlainValue<typename F::value_type>();
    else if constexpr (IsTextMap<F>::value)
        return PlainValue<typename F::mapped_type>();
    else if constexpr (HasFields<F>)
        return PlainRecord<F>();
    else
        return true;
}

enum class StreamedRead
{
    read,    // cleanly, as ReadRecordText reads it
    failed,  // ReadRecordText would fail too
    unsuited // members repeated, naming no field, or (but in a plain record) out of field order:
             // `in` is left anywhere
};

// A record type's field names as the stream reader compares them with a member's name: by their
// place in a pass over the fields, each with its length and first eight bytes as one word.
struct FieldNameTable
{
    struct Entry
    {
        const char* name; // as the visitor passes it (a field whose name comes from elsewhere is
                          // compared byte by byte)
        std::uint64_t head;
        std::size_t length;
        const char* tail; // past the first eight bytes, when it is longer
    };
    std::size_t count = 0;
    Entry entries[kMaxTextMembers];

    // The first min(length, 8) bytes of `text` in one word, the rest zero.
    static std::uint64_t Head(const char* text, std::size_t length)
    {
        std::uint64_t head = 0;
        std::memcpy(&head, text, length < 8 ? length : 8);
        return head;
    }
};

struct FieldNameProbe
{
    FieldNameTable& table;
    template <class F> void operator()(const char* name, F&)
    {
        if (table.count == kMaxTextMembers) return;
        const std::size_t length = std::strlen(name);
        table.entries[table.count++] = {name, FieldNameTable::Head(name, length), length,
                                        length > 8 ? name + 8 : name};
    }
};

// Worked out once per type, from the record at hand.
template <class T> const FieldNameTable& FieldNamesOf(T& record)
{
    static const FieldNameTable table = [&record]
    {
        FieldNameTable names;
        FieldNameProbe probe{names};
        if constexpr (HasFields<T>) record.Fields(probe);
        return names;
    }();
    return table;
}

// The visitor of a record read as its members come: in one pass over the fields, each member must
// name the next field in field order that is in the text, so the fields are read in the order the
// split read reads them.
class StreamFieldReader
{
public:
    StreamFieldReader(Json::Detail::JsonTextParser& in, FieldReadContext& ctx, const FieldNameTable& names)
        : in_(in), ctx_(ctx), names_(names)
    {
    }
    StreamFieldReader(const StreamFieldReader&) = delete;
    StreamFieldReader& operator=(const StreamFieldReader&) = delete;

    bool Begin()
    {
        if (!in_.BeginMembers(pending_, key_)) return false;
        if (pending_ && key_) NoteKey();
        return true;
    }

    // The next member's name is compared with the field's in the text itself: a name that is no
    // field's, or not a plain name, is never taken and leaves the record unsuited.
    template <class F> void operator()(const char* name, F& field)
    {
        const std::size_t index = index_++;
        if (failed_ || !pending_ || !key_) return;
        std::size_t length = 0;
        if (index < names_.count && names_.entries[index].name == name)
        {
            // The text's name runs to its first quote: it is the field's when that run is.
            const FieldNameTable::Entry& e = names_.entries[index];
            if (e.length != keyLength_ || e.head != keyHead_ ||
                (e.length > 8 && std::memcmp(key_ + 8, e.tail, e.length - 8) != 0))
                return;
            length = e.length;
        }
        else
        {
            const char* k = key_;
            const char* const end = in_.TextEnd();
            const char* n = name;
            for (; *n != '\0' && k != end && *k == *n; ++k, ++n)
            {
            }
            if (*n != '\0' || k == end || *k != '"') return;
            length = static_cast<std::size_t>(k - key_);
        }
        const std::uint64_t bit = index < 64 ? std::uint64_t{1} << index : 0;
        if ((taken_ & bit) != 0)
        {
            key_ = nullptr; // a repeated member: the document's last value wins
            return;
        }
        taken_ |= bit;
        passTook_ = true;
        if (!in_.TakeName(length) || !ReadValueText(in_, field, ctx_) || !in_.NextMember(pending_))
            failed_ = true;
        else if (pending_)
        {
            key_ = in_.NameStart();
            if (key_) NoteKey();
        }
    }

    // Starts another pass over the fields for the members left, when the last pass took one (so a
    // member that names no field ends the passes).
    bool NextPass()
    {
        if (failed_ || !pending_ || !key_ || !passTook_) return false;
        index_ = 0;
        passTook_ = false;
        return true;
    }

    StreamedRead Result() const
    {
        return failed_ ? StreamedRead::failed : pending_ ? StreamedRead::unsuited : StreamedRead::read;
    }

private:
    // The length of the name at key_ up to its first quote (none: no field's name) and its head.
    void NoteKey()
    {
        const char* const end = in_.TextEnd();
        const std::size_t left = static_cast<std::size_t>(end - key_);
        if constexpr (std::endian::native == std::endian::little)
            if (left >= 8)
            {
                // A name shorter than eight bytes ends at the first quote byte of its first word: the
                // lowest byte this flags is exactly the first zero byte of word ^ quotes.
                std::uint64_t word = 0;
                std::memcpy(&word, key_, 8);
                const std::uint64_t x = word ^ 0x2222222222222222ull;
                const std::uint64_t quotes = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
                if (quotes != 0)
                {
                    keyLength_ = static_cast<std::size_t>(std::countr_zero(quotes) / 8);
                    keyHead_ = keyLength_ == 0 ? 0 : word & (~std::uint64_t{0} >> (64 - 8 * keyLength_));
                    return;
                }
                if (left >= 16)
                {
                    std::uint64_t next = 0;
                    std::memcpy(&next, key_ + 8, 8);
                    const std::uint64_t y = next ^ 0x2222222222222222ull;
                    const std::uint64_t later = (y - 0x0101010101010101ull) & ~y & 0x8080808080808080ull;
                    if (later != 0)
                    {
                        keyLength_ = 8 + static_cast<std::size_t>(std::countr_zero(later) / 8);
                        keyHead_ = word;
                        return;
                    }
                }
            }
        const void* quote = std::memchr(key_, '"', left);
        keyLength_ = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - key_) : kNoName;
        keyHead_ = quote ? FieldNameTable::Head(key_, keyLength_) : 0;
    }

    static constexpr std::size_t kNoName = static_cast<std::size_t>(-1);
    Json::Detail::JsonTextParser& in_;
    FieldReadContext& ctx_;
    const FieldNameTable& names_;
    const char* key_ = nullptr; // the next member's name in the text (null: it is no name)
    std::size_t keyLength_ = kNoName;
    std::uint64_t keyHead_ = 0;
    bool pending_ = false; // a member follows whose name is not taken yet
    bool failed_ = false;
    bool passTook_ = false;   // the current pass took a member
    std::size_t index_ = 0;   // the field's place in the current pass
    std::uint64_t taken_ = 0; // the fields taken, by place (the first 64)
};

// A small record of a few floats, each named once (a vector or a colour): mostly written with all
// its members in field order, and then read in one direct step.
struct FloatShapeProbe
{
    std::size_t count = 0;
    bool floats = true;
    const char* names[4] = {};
    template <class F> void operator()(const char* name, F&)
    {
        floats = floats && std::is_same_v<F, float> && count < 4;
        for (std::size_t i = 0; floats && i < count; ++i)
            floats = std::strcmp(names[i], name) != 0;
        if (floats) names[count++] = name;
    }
};

// Whether a record is float-shaped, and its text without white space; worked out once per type.
struct FloatShape
{
    bool shaped = false;
    Json::Detail::JsonTextParser::CompactFloatText compact;
};

template <class T> const FloatShape& FloatShapeOf(T& record)
{
    static const FloatShape shape = [&record]
    {
        FloatShape made;
        FloatShapeProbe probe;
        record.Fields(probe);
        made.shaped = probe.floats && probe.count != 0;
        if (made.shaped)
            made.compact = Json::Detail::JsonTextParser::CompactFloatText::Of(probe.names, probe.count);
        return made;
    }();
    return shape;
}

// Reads a float-shaped record whose text has every field in field order, each a float ShortFloat
// takes; anything else stops it.
class FloatShapeReader
{
public:
    explicit FloatShapeReader(Json::Detail::JsonTextParser& in) : in_(in) {}
    template <class F> void operator()(const char* name, F& field)
    {
        if constexpr (std::is_same_v<F, float>)
        {
            bool more = false;
            if (!ok_ || (started_ && (!in_.NextMember(more) || !more))) return Stop();
            started_ = true;
            const char* k = in_.NameStart();
            if (!k) return Stop();
            const char* const end = in_.TextEnd();
            std::size_t n = 0;
            for (; name[n] != '\0'; ++n)
                if (k + n == end || k[n] != name[n]) return Stop();
            if (k + n == end || k[n] != '"' || !in_.TakeName(n) || !in_.ShortFloat(field)) Stop();
        }
        else
            Stop();
    }
    bool Finish()
    {
        bool more = true;
        return ok_ && started_ && in_.NextMember(more) && !more;
    }

private:
    void Stop() { ok_ = false; }
    Json::Detail::JsonTextParser& in_;
    bool ok_ = true;
    bool started_ = false;
};

// Writes the values CompactFloats read into the fields, in field order.
struct CompactFloatWriter
{
    const float* values;
    std::size_t next = 0;
    template <class F> void operator()(const char*, F& field)
    {
        if constexpr (std::is_same_v<F, float>) field = values[next++];
    }
};

// ReadFloatShapeText for text with white space: the members one by one.
template <class T>
[[gnu::noinline]] bool ReadSpacedFloatShapeText(Json::Detail::JsonTextParser& in, T& record)
{
    Json::Detail::JsonTextParser probe = in;
    bool empty = false;
    if (!probe.BeginObject(empty) || empty) return false;
    const T before = record;
    FloatShapeReader reader(probe);
    record.Fields(reader);
    if (!reader.Finish())
    {
        record = before;
        return false;
    }
    in = probe;
    return true;
}

// The direct step for a float-shaped record: true with the record read as ReadRecordText reads
// that text; false with `in` and the record as they were, for the general read.
template <class T> bool ReadFloatShapeText(Json::Detail::JsonTextParser& in, T& record)
{
    if constexpr (std::is_trivially_copyable_v<T> && !SelfValidating<T>)
    {
        const FloatShape& shape = FloatShapeOf(record);
        if (!shape.shaped) return false;
        // Text without white space in one step.
        if (float values[Json::Detail::JsonTextParser::CompactFloatText::kMaxValues];
            in.CompactFloats(shape.compact, values))
        {
            CompactFloatWriter writer{values};
            record.Fields(writer);
            return true;
        }
        return ReadSpacedFloatShapeText(in, record);
    }
    else
        return false;
}

// PlainRecord<T>(), worked out from the record at hand: a component is not made just to look at.
template <class T> bool PlainFieldsOf(T& record)
{
    if constexpr (!HasFields<T>)
        return true;
    else
    {
        static const bool plain = [&record]
        {
            PlainProbe probe;
            record.Fields(probe);
            return probe.plain;
        }();
        return plain;
    }
}

// A record read as its members come, checked as ReadMembersText checks it. The fields of a plain
// record (PlainRecord<T>) may be read in any order, so members out of field order are read in
// further passes, each taking those that follow in field order; another record is unsuited then.
template <class T>
StreamedRead ReadStreamedText(Json::Detail::JsonTextParser& in, T& record, FieldReadContext& ctx)
{
    const std::size_t before = ctx.problems->total();
    StreamFieldReader reader(in, ctx, FieldNamesOf(record));
    if (!reader.Begin()) return StreamedRead::failed;
    if constexpr (HasFields<T>)
    {
        record.Fields(reader);
        while (reader.NextPass() && PlainFieldsOf(record))
            record.Fields(reader);
    }
    const StreamedRead result = reader.Result();
    if (result != StreamedRead::read) return result;
    if (ctx.problems->total() != before) return StreamedRead::failed;
    if constexpr (SelfValidating<T>)
        if (!record.Validate().empty()) return StreamedRead::failed;
    return StreamedRead::read;
}

// True when the record read from its members as ReadRecord reads it, without a problem.
template <class T>
bool ReadMembersText(const TextMember* members, std::size_t count, T& record, FieldReadContext& ctx)
{
    const std::size_t before = ctx.problems->total();
    TextFieldReader reader(members, count, ctx);
    if constexpr (HasFields<T>) record.Fields(reader);
    if (!reader.Clean() || ctx.problems->total() != before) return false;
    if constexpr (SelfValidating<T>)
        if (!record.Validate().empty()) return false;
    return true;
}

// A record read as ReadMembersText reads it: as its members come where they come so, else split
// and read again in field order. What the first read did is done again by the second (the object
// references it added are taken back first), so records that refer to objects, components and
// assets are read this way too.
template <class T> bool ReadRecordText(Json::Detail::JsonTextParser& in, T& record, FieldReadContext& ctx)
{
    const Json::Detail::JsonTextParser start = in;
    const std::size_t fixups = ctx.references ? ctx.references->fixups().size() : 0;
    if (const StreamedRead read = ReadStreamedText(in, record, ctx); read != StreamedRead::unsuited)
        return read == StreamedRead::read;
    if (ctx.references) ctx.references->DropFixupsFrom(fixups);
    in = start;
    TextMember members[kMaxTextMembers];
    std::size_t count = 0;
    return SplitMembersText(in, members, kMaxTextMembers, count) &&
           ReadMembersText(members, count, record, ctx);
}

// A record read from its whole text ("{...}").
template <class T> bool ReadWholeRecordText(std::string_view text, T& record, FieldReadContext& ctx)
{
    Json::Detail::JsonTextParser in(text);
    return ReadRecordText(in, record, ctx) && in.AtEnd();
}

// Json::Detail::FloatFromDouble(value, out), where `in` is at the number text that reads as
// `value`: from the text itself when that gives the same float.
bool FloatFromNumberText(Json::Detail::JsonTextParser in, double value, float& out);

// A boolean or number field read straight from its text with the document reader's rules
// (JsonTraits.h): false where the text does not plainly give the field a value (another kind, out
// of range, or a form such as 3.0 for an integer), and `in` is then where it was, for the value
// to be read as a small document.
template <class F> bool ReadScalarText(Json::Detail::JsonTextParser& in, F& field)
{
    using Json::Detail::TextNumber;
    Json::Detail::JsonTextParser probe = in;
    if constexpr (std::is_same_v<F, bool>)
    {
        if (!probe.Boolean(field)) return false;
    }
    else if constexpr (std::is_same_v<F, float>)
    {
        if (in.ShortFloat(field)) return true; // the commonest form, read in one step
        TextNumber number;
        if (!probe.Number(number)) return false;
        if (number.kind == TextNumber::Kind::Unsigned)
            field = static_cast<F>(number.unsignedValue);
        else if (number.kind == TextNumber::Kind::Signed)
            field = static_cast<F>(number.signedValue);
        else if (!FloatFromNumberText(in, number.floatValue, field))
            return false;
    }
    else
    {
        // An integer field's commonest form, a short plain integer (an enum's value, a count), in
        // one step: it reads as Number reads it, an unsigned integer. (Numbers of floating fields
        // mostly have fractions, which this step would only scan twice.)
        if constexpr (!std::is_floating_point_v<F>)
            if (std::uint32_t plain = 0; probe.ShortUnsigned(plain))
            {
                using T = typename std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>,
                                                      std::type_identity<F>>::type;
                if (plain > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
                field = static_cast<F>(static_cast<T>(plain));
                in = probe;
                return true;
            }
        TextNumber number;
        if (!probe.Number(number)) return false;
        if constexpr (std::is_floating_point_v<F>)
        {
            if (number.kind == TextNumber::Kind::Unsigned)
                field = static_cast<F>(number.unsignedValue);
            else if (number.kind == TextNumber::Kind::Signed)
                field = static_cast<F>(number.signedValue);
            else if constexpr (std::is_same_v<F, float>)
            {
                if (!FloatFromNumberText(in, number.floatValue, field)) return false;
            }
            else
                field = number.floatValue;
        }
        else
        {
            using T = typename std::conditional_t<std::is_enum_v<F>, std::underlying_type<F>,
                                                  std::type_identity<F>>::type;
            using Limits = std::numeric_limits<T>;
            // Integral doubles (3.0, 1e2, integers past 64 bits) and negative zero for an unsigned
            // field are left to the small document.
            if (number.kind == TextNumber::Kind::Unsigned)
            {
                if (number.unsignedValue > static_cast<std::uint64_t>(Limits::max())) return false;
                field = static_cast<F>(static_cast<T>(number.unsignedValue));
            }
            else if constexpr (std::is_signed_v<T>)
            {
                if (number.kind != TextNumber::Kind::Signed ||
                    number.signedValue < static_cast<std::int64_t>(Limits::min()) ||
                    number.signedValue > static_cast<std::int64_t>(Limits::max()))
                    return false;
                field = static_cast<F>(static_cast<T>(number.signedValue));
            }
            else
                return false;
        }
    }
    in = probe;
    return true;
}

// A reference field whose text is a plain id or path: true when it was one, with `read` telling
// whether it resolved (the lookups and their errors are the document reader's). False leaves `in`
// where it was, for the document reader.
template <class F>
bool ReadReferenceText(Json::Detail::JsonTextParser& in, F& field, FieldReadContext& ctx, bool& read)
{
    using T = std::remove_cv_t<std::remove_pointer_t<decltype(field.Get())>>;
    Json::Detail::JsonTextParser probe = in;
    const std::size_t before = ctx.problems->total();
    read = false;
    if constexpr (IsHandle<F>::value)
    {
        // Ids are mostly short plain integers, read in one step; other forms as numbers.
        std::uint64_t id = 0;
        if (std::uint32_t plain = 0; probe.ShortUnsigned(plain))
            id = plain;
        else
        {
            Json::Detail::TextNumber number;
            if (!probe.Number(number) || number.kind != Json::Detail::TextNumber::Kind::Unsigned ||
                number.unsignedValue > static_cast<std::uint64_t>(SceneReferences::kMaxId))
                return false;
            id = number.unsignedValue;
        }
        in = probe;
        try
        {
            AssignHandleId(static_cast<std::int64_t>(id), &field, HandleSpecOf<T>(), ctx);
        }
        catch (const Json::JsonError&)
        {
            return true;
        }
    }
    else
    {
        std::string path;
        if (probe.Peek() != '"' || !probe.String(path)) return false;
        in = probe;
        try
        {
            Asset* asset = LoadAssetPath(path, &FitsAsset<T>, &AssetTypeName<T>, ctx);
            field.Set(static_cast<T*>(asset), std::move(path)); // null or a T (FitsAsset)
        }
        catch (const Json::JsonError&)
        {
            return true;
        }
    }
    read = ctx.problems->total() == before;
    return true;
}

// A map (IsTextMap) read as ReadValue reads it: its keys are free text, its values read strictly.
// A repeated key, whose last value wins in the document, leaves it unsuited.
template <class F> StreamedRead ReadMapText(Json::Detail::JsonTextParser& in, F& field, FieldReadContext& ctx)
{
    bool empty = false;
    bool more = false;
    if (!in.BeginObject(empty)) return StreamedRead::failed;
    F map;
    std::string scratch;
    for (more = !empty; more;)
    {
        std::string_view key;
        if (!in.KeyView(key, scratch)) return StreamedRead::failed;
        auto [entry, added] = map.try_emplace(std::string(key));
        if (!added) return StreamedRead::unsuited;
        if (!ReadValueText(in, entry->second, ctx) || !in.NextMember(more)) return StreamedRead::failed;
    }
    field = std::move(map);
    return StreamedRead::read;
}

// The longest list ReadValueText keeps for the next read of its type (a longer one is let go).
inline constexpr std::size_t kKeptListCapacity = 256;

template <class F> bool ReadValueText(Json::Detail::JsonTextParser& in, F& field, FieldReadContext& ctx)
{
    constexpr bool special =
        IsHandle<F>::value || IsAssetRef<F>::value || std::is_same_v<F, EventBinding> || IsTextMap<F>::value;
    if constexpr (!special && IsVector<F>::value && !std::is_same_v<F, std::vector<bool>>)
    {
        bool empty = false;
        bool more = false;
        // Nothing refers into the elements (asset files, plain elements): read as they come into a
        // list kept for the next read of this type, then moved into the field at their count, so
        // the field's buffer is allocated once. A list read while this one is (a record holding
        // a list of its own type) finds the kept one taken and grows its own.
        if (!ctx.references || PlainValue<typename F::value_type>())
        {
            static thread_local F kept;
            F list = std::move(kept);
            list.clear();
            if (!in.BeginArray(empty)) return false;
            for (more = !empty; more;)
                if (!ReadValueText(in, list.emplace_back(), ctx) || !in.NextElement(more)) return false;
            field = F(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
            list.clear();
            if (list.capacity() <= kKeptListCapacity) kept = std::move(list);
            return true;
        }
        // Counted first: the elements are read in place, as ReadValue reads them.
        Json::Detail::JsonTextParser counter = in;
        std::size_t size = 0;
        std::string_view skipped;
        if (!counter.BeginArray(empty)) return false;
        for (more = !empty; more; ++size)
            if (!counter.SkipSpan(skipped) || !counter.NextElement(more)) return false;
        if (!in.BeginArray(empty)) return false;
        F list(size);
        for (std::size_t i = 0; i < size; ++i)
            if (!ReadValueText(in, list[i], ctx) || !in.NextElement(more)) return false;
        field = std::move(list);
        return true;
    }
    else if constexpr (!special && HasFields<F>)
        return ReadFloatShapeText(in, field) || ReadRecordText(in, field, ctx);
    else if constexpr (std::is_same_v<F, std::string>)
    {
        if (in.Peek() != '"') return false;
        field.clear();
        return in.String(field);
    }
    else
    {
        if constexpr (!special && (std::is_arithmetic_v<F> || std::is_enum_v<F>))
        {
            if (ReadScalarText(in, field)) return true;
        }
        else if constexpr (IsHandle<F>::value || IsAssetRef<F>::value)
        {
            bool read = false;
            if (ReadReferenceText(in, field, ctx, read)) return read;
        }
        else if constexpr (std::is_same_v<F, EventBinding>)
        {
            if (ReadEventBindingText(in, field, ctx)) return true;
        }
        else if constexpr (IsTextMap<F>::value)
        {
            Json::Detail::JsonTextParser probe = in;
            const std::size_t fixups = ctx.references ? ctx.references->fixups().size() : 0;
            const StreamedRead read = ReadMapText(probe, field, ctx);
            if (read == StreamedRead::read) in = probe;
            if (read != StreamedRead::unsuited) return read == StreamedRead::read;
            if (ctx.references) ctx.references->DropFixupsFrom(fixups);
        }
        // The rarer kinds and forms: the value is small, and read as the document reader reads it.
        nlohmann::ordered_json value;
        if (!in.Value(value)) return false;
        const std::size_t before = ctx.problems->total();
        try
        {
            ReadValue(value, field, ctx);
        }
        catch (const Json::JsonError&)
        {
            return false;
        }
        return ctx.problems->total() == before;
    }
}

template <class F> void DescribeValue(const F& field, FieldsDescription& d);

class FieldDescriber
{
public:
    explicit FieldDescriber(FieldsDescription& d) : d_(d) {}
    template <class F> void operator()(const char* name, F& field)
    {
        d_.text += name;
        d_.text += '=';
        DescribeValue(field, d_);
        d_.text += ';';
    }

private:
    FieldsDescription& d_;
};

inline std::string DescribeTarget(const HandleTarget* target, FieldsDescription& d)
{
    return target ? d.name(target) : std::string("none");
}

template <class F> void DescribeValue(const F& field, FieldsDescription& d)
{
    if constexpr (IsHandle<F>::value)
        d.text += DescribeTarget(field.Get(), d);
    else if constexpr (IsAssetRef<F>::value)
        d.text += "asset '" + field.path() + (field.Get() ? "'" : "' none");
    else if constexpr (std::is_same_v<F, EventBinding>)
    {
        d.text += '[';
        for (const EventBinding::Row& row : field.rows())
        {
            // Appended piece by piece (a joined temporary trips a false warning of GCC 12).
            d.text += '(';
            d.text += DescribeTarget(row.target.Get(), d);
            d.text += ' ';
            d.text += row.action ? row.action->name : std::string("?");
            d.text += ' ';
            d.text += std::to_string(static_cast<int>(row.arg.kind));
            d.text += ' ';
            d.text += std::to_string(row.arg.boolValue);
            d.text += ' ';
            d.text += std::to_string(row.arg.intValue);
            d.text += ' ';
            d.text += std::to_string(row.arg.floatValue);
            d.text += " '";
            d.text += row.arg.stringValue;
            d.text += "' ";
            d.text += DescribeTarget(row.arg.objectValue.Get(), d);
            d.text += ')';
        }
        d.text += ']';
    }
    else if constexpr (IsVector<F>::value && !std::is_same_v<F, std::vector<bool>>)
    {
        d.text += '[';
        for (const auto& element : field)
        {
            DescribeValue(element, d);
            d.text += ',';
        }
        d.text += ']';
    }
    else if constexpr (IsTextMap<F>::value)
    {
        d.text += '{';
        for (const auto& [key, value] : field)
        {
            d.text += key + ":";
            DescribeValue(value, d);
            d.text += ',';
        }
        d.text += '}';
    }
    else if constexpr (HasFields<F>)
    {
        d.text += '{';
        FieldDescriber describer(d);
        const_cast<F&>(field).Fields(describer);
        d.text += '}';
    }
    else
    {
        nlohmann::ordered_json value;
        Json::JsonPath path;
        Json::JsonTraits<F>::Write(field, value, path);
        d.text += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

} // namespace Detail

// Reads the record at `in` straight from the text, as ReadFields reads its text with ctx.fromText
// set: true when it read cleanly, `in` then past it.
template <class T> bool ReadFieldsText(Json::Detail::JsonTextParser& in, T& record, FieldReadContext& ctx)
{
    const bool read = Detail::ReadRecordText(in, record, ctx);
    if (ctx.describe)
    {
        ctx.describe->text.clear();
        if constexpr (HasFields<T>) Detail::DescribeValue(record, *ctx.describe);
    }
    return read;
}

// Reads `fields` (a JSON object) into `record` through its field visitor; problems go to ctx.
// With ctx.fromText set, from the text instead (see FieldReadContext).
template <class T> void ReadFields(const nlohmann::ordered_json& fields, T& record, FieldReadContext& ctx)
{
    if (ctx.fromText)
        ctx.textTaken = !ctx.textRecord.empty()
                            ? Detail::ReadWholeRecordText(ctx.textRecord, record, ctx)
                            : Detail::ReadMembersText(ctx.textMembers, ctx.textMemberCount, record, ctx);
    else
        try
        {
            Detail::ReadRecord(fields, record, ctx);
        }
        catch (const Json::JsonError& e)
        {
            ctx.Report(e);
        }
    if (ctx.describe)
    {
        ctx.describe->text.clear();
        if constexpr (HasFields<T>) Detail::DescribeValue(record, *ctx.describe);
    }
}

} // namespace Engine
