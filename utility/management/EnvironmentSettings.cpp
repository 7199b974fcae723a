/*
 * Loads the build's environment name and variables from a text resource on first demand and keeps
 * them in one shared settings object. Lookups go through the same check, which returns at once
 * while that object is alive and builds it again otherwise. A component uses the loaded name to
 * remove its object in the listed environments.
 */
#include "utility/management/EnvironmentSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/TextAsset.h"

#include <algorithm>
#include <exception>

namespace Norvale::Management
{

bool EnvironmentSettings::EnsureInstance()
{
    if (instance.Alive()) return true;
    Engine::World* world = Engine::World::Current();
    if (!world) return false;
    auto& resources = world->Service<Engine::Resources>();
    EnvironmentSettings* made = resources.CreateInstance<EnvironmentSettings>();
    BuildEnvironmentDescription description;
    if (!GetBuildResource(description))
    {
        // The unused object is destroyed and the shared handle stays unset, so the next call tries
        // the load again and logs again if it fails.
        resources.Destroy(made);
        return false;
    }
    instance = Engine::Handle<EnvironmentSettings>(made);
    made->InitEnvironment(description);
    Engine::Log::Info("[EnvironmentSettings] Initialised for environment '{0}'", name_);
    return true;
}

// Needs a current world, which EnsureInstance has checked before calling.
bool EnvironmentSettings::GetBuildResource(BuildEnvironmentDescription& description)
{
    std::string path = BUILD_ENVIRONMENT_VARIABLES;
    // Resources are loaded by path without extension, so "dir/file.ext" becomes "dir/file". The
    // constant must contain a dot: without one, erase would throw std::out_of_range.
    path.erase(path.rfind('.'));
    auto* text = Engine::World::Current()->Service<Engine::Resources>().Load<Engine::TextAsset>(path);
    if (!text)
    {
        Engine::Log::Error("[EnvironmentSettings] Failed to find the build resource file");
        return false;
    }
    try
    {
        std::string_view bytes = text->bytes();
        // Drops a UTF-8 byte order mark, three bytes long, so that the parser begins at the JSON
        // itself.
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
        description = BuildEnvironmentDescription{};
        Engine::Json::FromText(bytes, description);
        return true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("[{0}] Failed to parse the build resource file. ERROR: {1}", "EnvironmentSettings",
                           e.what());
        return false;
    }
}

void EnvironmentSettings::InitEnvironment(const BuildEnvironmentDescription& description)
{
    name_ = description.name;
    data.clear();
    for (const BuildEnvironmentValue& variable : description.variables)
    {
        // The last duplicate wins: A=1 followed by A=2 stores 2. The warning comes before the
        // assignment because it still quotes the old value.
        if (auto it = data.find(variable.key); it != data.end())
            Engine::Log::Warning(
                "[EnvironmentSettings] Duplicate variable value under the key '{0}'. The previous value "
                "of '{1}' will be replaced with '{2}'",
                variable.key, it->second, variable.value);
        data[variable.key] = variable.value;
    }
}

// The result points into the shared object's map, so it must not be kept beyond that object's
// life. Null means either no settings or no such variable.
const std::string* EnvironmentSettings::Find(const std::string& name)
{
    if (!EnsureInstance()) return nullptr;
    const auto& values = instance.Get()->data;
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

bool EnvironmentSettings::HasVariable(const std::string& name)
{
    return Find(name) != nullptr;
}

void DestroyForEnvironment::OnEnable()
{
    if (!EnvironmentSettings::EnsureInstance())
    {
        Engine::Log::Error("Unable to load environment settings to test for object removal");
        // Without settings the object stays, as there is no environment name to compare.
        return;
    }
    const std::string& current = EnvironmentSettings::Name();
    // An empty list matches nothing, so the object is kept in every environment.
    if (std::find(destroyForEnvironments.begin(), destroyForEnvironments.end(), current) !=
        destroyForEnvironments.end())
        world().Destroy(&gameObject());
}

} // namespace Norvale::Management

TOKIS_ASSET(Norvale::Management::EnvironmentSettings, "Norvale.Management.EnvironmentSettings");
TOKIS_COMPONENT(Norvale::Management::DestroyForEnvironment, "Norvale.Management.DestroyForEnvironment", 0);
