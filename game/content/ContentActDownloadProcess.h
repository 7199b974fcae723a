#pragma once
// One requested download of an act's content: its labels "Act{n}_UI", "_Audio", "_Models" one after
// the other, then "_Scenes". Each label's download is reported to the analytics facade (with the act
// number plus 1, as the dashboards count it) and logged. The process finishes once, on every way
// out (its end, a throw, a stop of the routine that runs it), and says whether every label
// succeeded, so that only a whole download marks the act.

#include "engine/core/AsyncOperation.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine
{
class Component;
class ContentOperation;
class World;
} // namespace Engine
namespace Progression
{
class ProgressionManager;
}

namespace Backend
{

class AnalyticsManager;

class ContentActDownloadProcess : public std::enable_shared_from_this<ContentActDownloadProcess>
{
public:
    using Completed = std::function<void(ContentActDownloadProcess&)>;
    static constexpr double kFailurePauseSeconds = 3.0;

    ContentActDownloadProcess(int actId, Completed onProcessCompleted);

    Engine::Handle<AnalyticsManager> analyticsManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;

    template <class I> void InjectFields(I& in)
    {
        in.Required("analyticsManager", analyticsManager);
        in.Required("progressionManager", progressionManager);
    }

    int ActId() const { return actId_; }
    bool Finished() const { return finished_; }
    // True once finished with every label downloaded.
    bool Succeeded() const { return finished_ && failedLabels_ == 0; }
    // The current label's completion fraction, 0 to 1.
    float percentageProgress() const;

    // The content label of one kind of an act: "Act{actId}_{labelType}", e.g. "Act2_UI".
    static std::string Label(int actId, std::string_view labelType);
    // "None", "Succeeded" or "Failed", as the logs name an operation's outcome.
    static const char* StatusName(Engine::OperationStatus status);

    // Runs the download on `runner`'s routines; the process must be held by a shared_ptr. A
    // refused routine finishes the process at once, unsucceeded.
    void StartDownload(Engine::Component& runner);
    // Releases the current label's operation and finishes, unsucceeded.
    void StopProccess();
    // Once only: marks the process finished and calls back.
    void FinishProcess();

private:
    // Each routine holds the process alive while it runs.
    Engine::Routine Download(Engine::Component& runner, std::shared_ptr<ContentActDownloadProcess> self);
    Engine::Routine HandleOperation(std::shared_ptr<ContentActDownloadProcess> self,
                                    std::shared_ptr<Engine::ContentOperation> operation,
                                    std::string labelType);
    std::shared_ptr<Engine::ContentOperation> Request(Engine::Component& runner,
                                                      const std::string& labelType);
    int CurrentPart() const;

    int actId_;
    Completed onProcessCompleted_;
    bool finished_ = false;
    int failedLabels_ = 0;
    std::shared_ptr<Engine::ContentOperation> operationHandle;
    double startTime = 0;
    Engine::World* world_ = nullptr;
};

} // namespace Backend
