#pragma once
// Scene loading by name (the build list, content/build.json) and by address, for one world:
// world.Service<SceneManager>(). Loads are queued to the frame's last step (World::LoadScene): of
// the loads asked for in one frame only the last is carried out, the file is checked whole before
// the old scene is torn down, and a bad file leaves the old scene running.

#include "engine/core/AsyncOperation.h"
#include "engine/data/BuildList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class World;

class SceneManager
{
public:
    // Turns a scene address into a scene file relative to the content folder; empty when unknown.
    using AddressResolver = std::function<std::optional<std::string>(std::string_view address)>;

    explicit SceneManager(World& world);

    // Read on first use; null (the problems logged once) when it is missing or malformed.
    const BuildList* buildList();

    // False, with an error logged, when the name is not in the build list. `done` as for
    // World::LoadScene: true once the new scene has started, false when the load failed or was
    // dropped for a later one.
    bool LoadScene(std::string_view name, std::function<void(bool)> done = {});
    bool LoadScene(std::size_t buildIndex, std::function<void(bool)> done = {});
    bool LoadStartScene(std::function<void(bool)> done = {});

    // Completes after the new scene has been built and started (its subscribers run in that main-
    // thread work step); fails for an unknown address, a bad file or a load dropped for a later
    // one, also in a main-thread work step.
    std::shared_ptr<AsyncOperation> LoadSceneByAddress(std::string_view address);

    // Until the content service sets its own, an address names an installed scene: a file of the
    // content folder ("Scenes/SC_Splash.scene"), or a path whose file name without extension is a
    // build-list name ("Assets/_Scenes/SC_Splash.unity").
    void SetAddressResolver(AddressResolver resolver) { resolver_ = std::move(resolver); }
    std::optional<std::string> ResolveAddress(std::string_view address);
    // The rule above alone, for a resolver that serves some addresses and leaves the rest to it.
    std::optional<std::string> ResolveInstalledAddress(std::string_view address);

private:
    World& world_;
    std::optional<BuildList> list_;
    bool listRead_ = false;
    AddressResolver resolver_;
};

} // namespace Engine
