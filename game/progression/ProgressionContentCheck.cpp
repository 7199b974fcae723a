/*
 * Adds a check to the content checker that walks a progression asset in play order and reports
 * misnamed scenes and repeated part ids. Each problem carries the path of the field inside the
 * asset, so an author can find the part. The expected name comes from the content manager's own
 * function, which keeps the check and the loader in step.
 */
#include "game/progression/ProgressionContentCheck.h"

#include "game/content/ContentManager.h"
#include "game/progression/ProgressionData.h"

#include <fmt/format.h>
#include <map>

namespace Progression
{

void AddProgressionChecks(Engine::ContentChecker& checker)
{
    checker.AddFileCheck(
        "progression",
        [](Engine::World&, const Engine::CheckedFile& file, Engine::ContentProblems& problems)
        {
            // The check is handed files of other types too; the cast gives null for those and they
            // are skipped.
            auto* data = dynamic_cast<ProgressionData*>(file.asset);
            if (!data) return;
            // Local to one call, so ids are compared within a single asset.
            std::map<std::string, std::string> ids; // id text -> field of its first part
            int number = 0;
            for (std::size_t a = 0; a < data->acts.size(); ++a)
                for (std::size_t c = 0; c < data->acts[a].chapters.size(); ++c)
                    for (std::size_t p = 0; p < data->acts[a].chapters[c].parts.size(); ++p)
                    {
                        const PartProgressionData& part = data->acts[a].chapters[c].parts[p];
                        // Not reset at a new act: if act 1 has two parts, the first part of act 2
                        // is number 3 and should be `SC_Act2_Part3`.
                        ++number;
                        std::string field = fmt::format("acts[{}].chapters[{}].parts[{}]", a, c, p);
                        // The name the content manager loads the part's installed scene by.
                        std::string expected =
                            Backend::ContentManager::PartSceneName(static_cast<int>(a) + 1, number);
                        if (part.sceneName != expected)
                            problems.Add({file.path, "", "", field + ".sceneName",
                                          fmt::format("part {} of act {} should be named '{}', not '{}'",
                                                      number, a + 1, expected, part.sceneName)});
                        // `emplace` leaves an existing entry alone, so a third part with the same
                        // id is also reported against the first.
                        auto [it, fresh] = ids.emplace(part.PartId(), field);
                        if (!fresh)
                            problems.Add(
                                {file.path, "", "", field + "._partId",
                                 fmt::format("the id {} is also the id of {}", part.PartId(), it->second)});
                    }
        });
}

} // namespace Progression
