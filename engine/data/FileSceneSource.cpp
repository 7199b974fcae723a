/*
 * Turns scene text, read from a content file or handed over directly, into a PreparedScene and
 * then into objects. Validate leaves its outcome in prepared_ and problems_, and later calls
 * answer from those instead of reading again. Build uses prepared_ up, so one source builds one
 * scene.
 */
#include "engine/data/FileSceneSource.h"

#include "engine/data/Resources.h"
#include "engine/data/SceneBindHook.h"

#include <stdexcept>

namespace Engine
{

FileSceneSource::FileSceneSource(World& world, std::string name, std::string file)
    : world_(world), name_(std::move(name)), file_(std::move(file))
{
}

std::unique_ptr<FileSceneSource> FileSceneSource::FromText(World& world, std::string name, std::string text,
                                                           std::string file)
{
    auto source = std::make_unique<FileSceneSource>(world, std::move(name), std::move(file));
    source->text_ = std::move(text);
    return source;
}

bool FileSceneSource::Validate(std::string& error)
{
    if (!validated_)
    {
        // Set before the work, so a failed read is not retried and its problems are not added
        // twice.
        validated_ = true;
        Resources& resources = world_.Service<Resources>();
        std::string text;
        Resources::ContentText read = resources.TakeContentBuffer();
        std::string_view content;
        std::string readError;
        if (text_)
            content = text = std::move(*text_);
        else if (!resources.ReadContentText(file_, read, readError))
            problems_.Add({file_, {}, {}, {}, readError});
        else
            content = read.view();
        // A failed read has already added its problem, so the reader runs only on text that was
        // obtained.
        if (problems_.empty())
        {
            SceneReadOptions options;
            options.components = components_;
            options.resources = &resources;
            prepared_ = SceneReader::Read(content, file_, options, problems_);
        }
        // content may view this buffer, so it goes back only after the reader has finished.
        resources.KeepContentBuffer(std::move(read));
    }
    if (!prepared_)
    {
        error = problems_.Text();
        return false;
    }
    return true;
}

void FileSceneSource::Build(World& world, Scene&)
{
    std::string error;
    // Validates on demand; after a failed Validate, this throws the stored problems.
    if (!prepared_ && !Validate(error)) throw std::runtime_error(error);
    prepared_->BuildMovingNames(world, nullptr);
    prepared_.reset(); // its components and names belong to the objects now
}

bool FileSceneSource::Bind(World& world, Scene& scene, std::string& error)
{
    return world.Service<SceneBindHook>().Run(world, scene, error);
}

} // namespace Engine
