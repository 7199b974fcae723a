/*
 * Turns the authored list of installers into a filled container under a given parent. Problems are
 * collected rather than thrown, so one pass reports every installer that fails.
 */
#include "engine/di/Context.h"

#include "engine/core/GameObject.h"

namespace Engine::DI
{

bool Context::Install(DiContainer& parent, std::string containerName, std::vector<std::string>& errors)
{
    // The caller's list may already hold problems, so success means that none were added here.
    std::size_t before = errors.size();
    container_ = std::make_unique<DiContainer>(world(), &parent, std::move(containerName));
    for (std::size_t i = 0; i < installers.size(); ++i)
    {
        MonoInstaller* installer = installers[i].Get();
        if (!installer)
        {
            // A handle that is set but yields nothing was destroyed; the index counts from 0.
            errors.push_back(DescribeComponent(*this) + ", installer " + std::to_string(i) + ": " +
                             (installers[i] ? "destroyed" : "not set"));
            continue;
        }
        if (!parent.TryInject(*installer, errors)) continue; // a half-injected installer would bind nonsense
        std::string source = installer->typeInfo().name + " on '" + ObjectPath(installer->gameObject()) + "'";
        DiContainer::SourceScope scope(*container_, std::move(source));
        try
        {
            installer->InstallBindings(*container_);
        }
        catch (const std::exception& e)
        {
            // Bindings made before the exception stay in the container, and the next installer
            // still runs.
            errors.push_back(DescribeComponent(*installer) + ": InstallBindings failed: " + e.what());
        }
    }
    return errors.size() == before;
}

std::vector<Component*> Context::LiveInstallers() const
{
    std::vector<Component*> out;
    for (const auto& h : installers)
        if (MonoInstaller* i = h.Get()) out.push_back(i);
    return out;
}

} // namespace Engine::DI

