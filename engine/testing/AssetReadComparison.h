#pragma once
// Test support: an asset file loaded both ways Resources can read it (straight from its text, and
// parsed whole as a document), each into a world of its own over the same content folder, and
// what came of each: the asset's type and fields, or the problems, and the assets left loaded.

#include "engine/core/World.h"
#include "engine/data/AssetText.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace Engine::Testing
{

struct AssetReadComparison
{
    bool takenByText = false; // read straight from its text (else as a document)
    bool read = false;        // loaded without problems
    std::string straight;     // what came of each way, as text
    std::string document;
};

inline std::string AssetReadOutcome(const std::filesystem::path& root, const std::string& file, bool straight,
                                    bool* taken, bool* read)
{
    Detail::AssetTextReading& state = Detail::AssetTextReadingState();
    const Detail::AssetTextReading saved = state;
    std::vector<std::string> takenFiles;
    state.enabled = straight;
    state.taken = &takenFiles;
    std::string outcome;
    {
        World world;
        Resources& resources = world.Service<Resources>();
        resources.SetContentRoot(root);
        ContentProblems problems;
        Asset* asset = resources.LoadFile(file, problems);
        if (asset)
        {
            outcome = fmt::format("asset {} '{}':", asset->typeName(), asset->name());
            if (const AssetTypeRegistration* type = AssetTypeRegistry::Global().Find(typeid(*asset)))
            {
                FieldsDescription description;
                description.name = [](const HandleTarget*) { return std::string("?"); };
                type->describeFields(*asset, description);
                outcome += description.text;
            }
        }
        for (const ContentProblem& p : problems.list())
            outcome += fmt::format("\nproblem file '{}' object '{}' component '{}' field '{}' message '{}'",
                                   p.file, p.object, p.component, p.field, p.message);
        outcome += fmt::format("\nassets loaded {}", resources.liveCount());
        if (read) *read = asset != nullptr;
        world.Quit();
    }
    if (taken) *taken = std::find(takenFiles.begin(), takenFiles.end(), file) != takenFiles.end();
    state = saved;
    return outcome;
}

inline AssetReadComparison CompareAssetReads(const std::filesystem::path& root, const std::string& file)
{
    AssetReadComparison c;
    c.straight = AssetReadOutcome(root, file, true, &c.takenByText, &c.read);
    c.document = AssetReadOutcome(root, file, false, nullptr, nullptr);
    return c;
}

} // namespace Engine::Testing
