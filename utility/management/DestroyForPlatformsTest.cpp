/*
 * Enables a gated object under several pairs of platform flags and running platform, and checks
 * whether it stays active. Each case has a world of its own, so the platform set for one does not
 * carry over.
 */
#include "utility/management/DestroyForPlatforms.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace Norvale::Management
{
namespace
{

using P = Engine::RuntimePlatform;

TEST(DestroyForPlatforms, SwitchesItsObjectOffOnListedPlatforms)
{
    struct Case
    {
        PlatformFlags flags;
        P running;
        bool staysActive;
    };
    const Case cases[] = {{PlatformFlags(), P::LinuxPlayer, true},
                          {PlatformFlags{P::Android, P::IPhonePlayer}, P::LinuxPlayer, true},
                          {PlatformFlags{P::LinuxPlayer}, P::LinuxPlayer, false},
                          {PlatformFlags{P::Android}, P::Android, false},
                          {PlatformFlags(-1), P::WebGLPlayer, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags.ToString());
        Engine::World world;
        world.Service<Engine::Application>().SetPlatform(c.running);
        Engine::GameObject* object = world.CreateObject("Gated");
        // The object is inactive while the component is added and its flags are set; otherwise
        // OnEnable could run with the flags still empty.
        object->SetActive(false);
        auto* gate = object->AddComponent<DestroyForPlatforms>();
        gate->SetDestroyOnPlatforms(c.flags);
        object->SetActive(true);
        EXPECT_EQ(object->activeSelf(), c.staysActive);
        EXPECT_FALSE(object->IsDead()); // switched off, never destroyed
        // Activating it again runs the test again.
        object->SetActive(true);
        EXPECT_EQ(object->activeSelf(), c.staysActive);
    }
}

} // namespace
} // namespace Norvale::Management
