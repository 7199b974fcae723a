// content-check: reads every scene, template and asset under the content folder and prints each
// problem with its file, object, component and field. Exit code 0 when clean, 1 with problems,
// 2 when the folder cannot be found.
//
//     content-check [--content-dir DIR]

#include "engine/core/Log.h"
#include "engine/data/ContentChecker.h"
#include "engine/data/ContentFolder.h"
#include "engine/di/ContentInjectionCheck.h"
#include "game/economy/EconomyContentCheck.h"
#include "game/gameplay/PartSceneContentCheck.h"
#include "game/progression/ProgressionContentCheck.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string given;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--content-dir" && i + 1 < argc)
            given = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: %s [--content-dir DIR]\n", argv[0]);
            return 2;
        }
    }
    std::filesystem::path root = Engine::ContentFolder::Find(given);
    if (root.empty())
    {
        std::fprintf(stderr, "content-check: no content folder found%s%s\n", given.empty() ? "" : " at ",
                     given.c_str());
        return 2;
    }
    // Loading logs as it goes; the report below says it all once.
    Engine::Log::SetConsole(false);
    Engine::ContentChecker checker(root);
    Engine::DI::AddInjectionChecks(checker, "Context/ApplicationContext.template");
    Progression::AddProgressionChecks(checker);
    Gameplay::AddPartSceneChecks(checker);
    Economy::AddEconomyChecks(checker);
    // Later checks plug in here: checker.AddFileCheck(...) / checker.AddFolderCheck(...).
    Engine::ContentProblems problems = checker.Run();
    for (const Engine::ContentProblem& p : problems.list())
        std::printf("%s\n", p.Text().c_str());
    std::printf("content-check: %zu files under %s, %zu problem%s\n", checker.filesChecked(),
                root.string().c_str(), problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}
