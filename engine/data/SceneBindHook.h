#pragma once
// The hook a scene load calls after the new scene's objects are built and before any of them wakes
// (the injection container's scene context sets it). A false answer discards the scene; `error`
// then says why. A per-world service: world.Service<SceneBindHook>().Set(...).

#include <functional>
#include <string>

namespace Engine
{

class Scene;
class World;

class SceneBindHook
{
public:
    using Function = std::function<bool(World& world, Scene& scene, std::string& error)>;

    void Set(Function function) { function_ = std::move(function); }
    bool IsSet() const { return static_cast<bool>(function_); }
    // True when no hook is set.
    bool Run(World& world, Scene& scene, std::string& error) const
    {
        return !function_ || function_(world, scene, error);
    }

private:
    Function function_;
};

} // namespace Engine
