#pragma once
// Test support: a template built the way every instancing did before prototypes, its text read
// and checked (SceneReader::ReadDocument) and built (PreparedScene::Build), not woken. Null when the
// text has problems; `problems` then lists them.

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"
#include "engine/data/TemplateAsset.h"

#include <string>

namespace Engine::Testing
{

inline GameObject* BuildByReading(World& world, const TemplateAsset& asset, GameObject* parent,
                                  std::string& problems)
{
    return world.BuildDetached(
        [&](World& w, GameObject* under) -> GameObject*
        {
            SceneReadOptions options;
            options.resources = &w.Service<Resources>();
            options.isTemplate = true;
            ContentProblems found;
            auto prepared = SceneReader::ReadDocument(asset.document(), asset.path(), options, found);
            if (!prepared)
            {
                problems = found.Text();
                return nullptr;
            }
            return prepared->Build(w, under).front();
        },
        parent);
}

} // namespace Engine::Testing
