#pragma once
// The build's environment: its name and key/value variables, read on first use from the text
// resource "Norvale/EnvironmentSettings.bytes" (UTF-8 JSON {"name": ..., "variables": [{"key",
// "value"}]}, a byte-order mark allowed) and kept for the run. A missing or unreadable resource is
// reported on every call that needs it. Values convert with the invariant rules of KeyedText.h
// (no locale is consulted): text, integers, floating-point numbers and booleans; other types answer
// the default.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/SettingsAsset.h"
#include "utility/savedata/KeyedText.h"

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Norvale::Management
{

class EnvironmentSettings final : public Engine::SettingsAsset
{
public:
    static constexpr const char* BUILD_ENVIRONMENT_VARIABLES = "Norvale/EnvironmentSettings.bytes";
    static constexpr const char* PROJ_ENVIRONMENT_VARIABLES = "ProjectSettings/EnvironmentSettings.json";
    static constexpr const char* DEFAULT_ENVIRONMENT_NAME = "<Default>";

    enum class EnvironmentSettingsFeatures
    {
        CompressForBuild = 0,
        EncryptForBuild = 1
    };

    struct BuildEnvironmentValue
    {
        std::string key;
        std::string value;
        template <class V> void Fields(V& v)
        {
            v("key", key);
            v("value", value);
        }
    };
    struct BuildEnvironmentDescription
    {
        std::string name;
        std::vector<BuildEnvironmentValue> variables;
        template <class V> void Fields(V& v)
        {
            v("name", name);
            v("variables", variables);
        }
    };

    std::map<std::string, std::string> data;

    // Empty before the first successful initialisation.
    static const std::string& Name() { return name_; }
    static bool EnsureInstance();
    static bool HasVariable(const std::string& name);
    template <class T> static T GetVariable(const std::string& name, T defaultValue = T{})
    {
        T output{};
        TryGetVariable(name, output, std::move(defaultValue));
        return output;
    }
    template <class T> static bool TryGetVariable(const std::string& name, T& output, T defaultValue = T{})
    {
        output = std::move(defaultValue);
        const std::string* text = Find(name);
        if (!text) return false;
        std::optional<T> converted = Convert<T>(*text);
        if (!converted) return false;
        output = std::move(*converted);
        return true;
    }

private:
    static const std::string* Find(const std::string& name);
    static bool GetBuildResource(BuildEnvironmentDescription& description);
    void InitEnvironment(const BuildEnvironmentDescription& description);

    template <class T> static std::optional<T> Convert(const std::string& text)
    {
        if constexpr (std::is_same_v<T, std::string>)
            return text;
        else if constexpr (std::is_same_v<T, bool>)
            return SaveData::ParseBoolText(text);
        else if constexpr (std::is_same_v<T, int>)
            return SaveData::ParseIntText(text);
        else if constexpr (std::is_same_v<T, float>)
            return SaveData::ParseFloatText(text);
        else if constexpr (std::is_same_v<T, double>)
        {
            if (!SaveData::ParseFloatText(text)) return std::nullopt; // the accepted forms
            std::string_view t(text);
            while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '+'))
                t.remove_prefix(1);
            double value = 0;
            if (std::from_chars(t.data(), t.data() + t.size(), value).ec != std::errc()) return std::nullopt;
            return value;
        }
        else
            return std::nullopt;
    }

    static inline Engine::Handle<EnvironmentSettings> instance;
    static inline std::string name_;
};

// Removes its scene object, when enabled, in builds of the listed environments (exact names).
class DestroyForEnvironment final : public Engine::Component
{
public:
    const std::vector<std::string>& DestroyForEnvironments() const { return destroyForEnvironments; }
    void SetDestroyForEnvironments(const std::vector<std::string>& names) { destroyForEnvironments = names; }
    template <class V> void Fields(V& v) { v("destroyForEnvironments", destroyForEnvironments); }
    void OnEnable() override;

private:
    std::vector<std::string> destroyForEnvironments;
};

// Marks a text field as naming an environment variable, for the editor.
class EnvironmentVariableAttribute final
{
};

} // namespace Norvale::Management
