#pragma once
// Test support for the meta-game: hat and glasses templates made in code, colour items with
// shared profiles, and counts of the animator triggers a component fired (an animator with no
// controller names each trigger in a warning line).

#include "engine/core/Log.h"
#include "engine/data/TemplateAsset.h"
#include "engine/render/PostProcessProfile.h"
#include "game/economy/testing/EconomyFixture.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace MetaGame::Testing
{

// A one-object template whose root carries the component type named.
inline std::unique_ptr<Engine::TemplateAsset> MakeSkinTemplate(const std::string& name,
                                                               const std::string& marker)
{
    nlohmann::ordered_json doc = {
        {"objects", {{{"id", 1}, {"name", name}, {"components", {{{"type", marker}}}}}}}};
    return std::make_unique<Engine::TemplateAsset>(std::move(doc));
}

inline int Triggered(const Engine::LogCapture& log, const std::string& trigger)
{
    int n = 0;
    for (const std::string& line : log.Texts(Engine::LogKind::Warning))
        if (line.find("SetTrigger('" + trigger + "')") != std::string::npos) ++n;
    return n;
}

class MetaGameWorld : public Economy::Testing::EconomyWorld
{
public:
    using EconomyWorld::EconomyWorld;

    Economy::CatalogueProductHat* AddHat(const std::string& id,
                                         std::vector<Economy::SkinDisplacements> place = {})
    {
        auto* hat = Add<Economy::CatalogueProductHat>(id);
        templates.push_back(MakeSkinTemplate(id, "MetaGame.CharacterSkinObjectHat"));
        hat->hatTemplate.Set(templates.back().get(), "");
        hat->skinDisplacements = std::move(place);
        return hat;
    }
    Economy::CatalogueProductGlasses* AddGlasses(const std::string& id)
    {
        auto* glasses = Add<Economy::CatalogueProductGlasses>(id);
        templates.push_back(MakeSkinTemplate(id, "MetaGame.CharacterSkinObjectGlasses"));
        glasses->glassesTemplate.Set(templates.back().get(), "");
        return glasses;
    }
    Economy::CatalogueProductAirportColor* AddColor(const std::string& id)
    {
        auto* color = Add<Economy::CatalogueProductAirportColor>(id);
        profiles.push_back(std::make_shared<Engine::PostProcessProfile>(id));
        color->volumeProfile.Set(profiles.back().get(), "");
        return color;
    }

    std::vector<std::unique_ptr<Engine::TemplateAsset>> templates;
    std::vector<std::shared_ptr<Engine::PostProcessProfile>> profiles;
};

} // namespace MetaGame::Testing
