#pragma once
// A scene load from a scene file of the content folder (format: SceneReader.h), for
// World::LoadScene. Validate reads and checks the whole file and constructs its components before
// the old scene is torn down; Build creates the objects; Bind runs the world's SceneBindHook.

#include "engine/core/World.h"
#include "engine/data/ContentProblem.h"
#include "engine/data/SceneReader.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine
{

class FileSceneSource : public SceneSource
{
public:
    // `file` is relative to the content folder of the world's Resources service.
    FileSceneSource(World& world, std::string name, std::string file);
    // The file's text given directly (tools, tests, the fuzz entry); `file` names it in problems.
    static std::unique_ptr<FileSceneSource> FromText(World& world, std::string name, std::string text,
                                                     std::string file);

    // The registry the file's component types are looked up in (the global one unless set).
    void SetComponentRegistry(const ComponentRegistry* registry) { components_ = registry; }

    std::string Name() const override { return name_; }
    bool Validate(std::string& error) override;
    void Build(World& world, Scene& scene) override;
    bool Bind(World& world, Scene& scene, std::string& error) override;

    const ContentProblems& problems() const { return problems_; }
    const std::string& file() const { return file_; }

private:
    World& world_;
    std::string name_;
    std::string file_;
    std::optional<std::string> text_;
    const ComponentRegistry* components_ = &ComponentRegistry::Global();
    std::unique_ptr<PreparedScene> prepared_;
    ContentProblems problems_;
    bool validated_ = false;
};

} // namespace Engine
