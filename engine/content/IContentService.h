#pragma once
// The labelled downloadable-content service as the game calls it. Every call answers an operation
// at once and completes it later, in a main-thread work step, never inside the call.

#include "engine/content/ContentOperation.h"

#include <memory>
#include <string>

namespace Engine
{

enum class LoadSceneMode
{
    Single,
    Additive
};

class IContentService
{
public:
    virtual ~IContentService() = default;

    // Completes when the catalogue has been read (again after a failure).
    virtual std::shared_ptr<AsyncOperation> InitializeAsync() = 0;
    virtual std::shared_ptr<ContentAssetOperation> LoadAssetAsync(const std::string& key) = 0;
    // Fetches every bundle of the label and what they depend on. Not released by the service:
    // the caller releases it.
    virtual std::shared_ptr<ContentOperation> DownloadDependenciesAsync(const std::string& label) = 0;
    // Fetches the scene's bundle and its dependencies where not cached, then loads the scene through
    // the scene manager's by-address path; completes once the scene has started.
    virtual std::shared_ptr<ContentOperation> LoadSceneAsync(const std::string& address,
                                                             LoadSceneMode mode = LoadSceneMode::Single,
                                                             bool activateOnLoad = true,
                                                             int priority = 100) = 0;
};

} // namespace Engine
