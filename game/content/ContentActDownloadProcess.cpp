/*
 * Downloads one act's content label by label, with the scenes last, each label requested once the
 * one before is done. StartDownload runs Download on the given component; for each label, Download
 * starts HandleOperation beside it, which reports to analytics, logs and releases the operation.
 * Failures are counted in failedLabels_ and do not stop the remaining labels. The routine's end
 * and StopProccess both lead to FinishProcess, which calls the completion callback at most once.
 */
#include "game/content/ContentActDownloadProcess.h"

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/CompiledLog.h"
#include "game/core/ExitAction.h"
#include "game/progression/ProgressionManager.h"
#include "game/services/AnalyticsManager.h"

#include <fmt/compile.h>

namespace Backend
{

namespace
{
constexpr const char* kFirstLabels[] = {"UI", "Audio", "Models"};
constexpr const char* kScenesLabel = "Scenes";
} // namespace

const char* ContentActDownloadProcess::StatusName(Engine::OperationStatus status)
{
    switch (status)
    {
    case Engine::OperationStatus::None:
        return "None";
    case Engine::OperationStatus::Succeeded:
        return "Succeeded";
    case Engine::OperationStatus::Failed:
        return "Failed";
    }
    return "None";
}

ContentActDownloadProcess::ContentActDownloadProcess(int actId, Completed onProcessCompleted)
    : actId_(actId), onProcessCompleted_(std::move(onProcessCompleted))
{
}

// Act 0 with type UI gives "Act0_UI"; the content has to carry labels spelled exactly so.
std::string ContentActDownloadProcess::Label(int actId, std::string_view labelType)
{
    std::string label = "Act";
    label += std::to_string(actId);
    label += '_';
    label += labelType;
    return label;
}

// Covers the label being downloaded, not the whole act, because each request replaces the handle.
// Before the first request it is 0.
float ContentActDownloadProcess::percentageProgress() const
{
    return operationHandle ? operationHandle->Progress() : 0.0f;
}

// Gives -1 when the progression manager is gone, so analytics can still be sent.
int ContentActDownloadProcess::CurrentPart() const
{
    const Progression::ProgressionManager* progression = progressionManager.Get();
    return progression ? progression->CurrentPartIndex() : -1;
}

void ContentActDownloadProcess::StartDownload(Engine::Component& runner)
{
    // Set before the routine starts, since HandleOperation takes its world from here.
    world_ = &runner.world();
    // The routine holds a shared pointer to the process, so it lives on even if its creator lets
    // go. This needs the process to be owned by a shared_ptr already.
    runner.StartRoutine(Download(runner, shared_from_this()));
}

void ContentActDownloadProcess::StopProccess()
{
    if (operationHandle) operationHandle->Release();
    // Counted before finishing, so the callback already sees the failure.
    ++failedLabels_; // a stopped download is not a whole one
    FinishProcess();
}

void ContentActDownloadProcess::FinishProcess()
{
    if (finished_) return;
    finished_ = true;
    // The callback is moved out before it is called, so what it captured is released after the
    // call and not kept as long as the process. When a stopped download's routine ends later, the
    // check above turns that second call away.
    if (onProcessCompleted_) std::exchange(onProcessCompleted_, {})(*this);
}

std::shared_ptr<Engine::ContentOperation> ContentActDownloadProcess::Request(Engine::Component& runner,
                                                                             const std::string& labelType)
{
    operationHandle = runner.world().Service<Engine::Content>().service().DownloadDependenciesAsync(
        Label(actId_, labelType));
    return operationHandle;
}

Engine::Routine ContentActDownloadProcess::Download(Engine::Component& runner,
                                                    std::shared_ptr<ContentActDownloadProcess> self)
{
    // However the routine ends (a throw, or its runner stopping it), the process finishes; a label
    // not seen to succeed leaves the act unmarked, so it can be asked for again.
    bool reachedEnd = false;
    // Declared after the flag it refers to, so it is destroyed first and can still read it.
    Utility::ExitAction finish(
        [this, &reachedEnd]
        {
            if (!reachedEnd) ++failedLabels_;
            FinishProcess();
        });
    startTime = runner.world().clock().time();
    Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("Downloading Act{0}_Scenes..."), actId_);
    // If Audio fails, the count goes up by one and Models and Scenes are still requested.
    for (const char* label : kFirstLabels)
    {
        std::shared_ptr<Engine::ContentOperation> operation = Request(runner, label);
        runner.StartRoutine(HandleOperation(self, operation, label));
        Engine::ContentOperation* pending = operation.get();
        co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
        // StopProccess may have run during the wait. Leaving here keeps the loop from requesting
        // the next label for a process that has already reported its end.
        if (finished_) co_return; // stopped meanwhile: ask for nothing more
        if (operation->Status() != Engine::OperationStatus::Succeeded) ++failedLabels_;
    }
    std::shared_ptr<Engine::ContentOperation> scenes = Request(runner, kScenesLabel);
    runner.StartRoutine(HandleOperation(self, scenes, kScenesLabel));
    // Waited for too: the act counts as downloaded only once its scenes are here.
    Engine::ContentOperation* pending = scenes.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    if (scenes->Status() != Engine::OperationStatus::Succeeded) ++failedLabels_;
    reachedEnd = true;
}

// Takes its arguments by value, because the routine outlives the call that started it. Download
// waits for the operation and not for this routine, so nothing done here after the operation ends
// delays the next label.
Engine::Routine
ContentActDownloadProcess::HandleOperation(std::shared_ptr<ContentActDownloadProcess> self,
                                           std::shared_ptr<Engine::ContentOperation> operation,
                                           std::string labelType)
{
    (void)self;
    Engine::World& world = *world_;
    auto downloaded = static_cast<int>(operation->GetDownloadStatus().downloadedBytes);
    // Analytics counts acts from 1, so act 0 is sent as 1. The manager is looked up anew after the
    // wait, as it may be gone by then.
    if (AnalyticsManager* analytics = analyticsManager.Get())
        analytics->SendActContentDownloadStarted(actId_ + 1, labelType, downloaded, CurrentPart());
    double opStart = world.clock().time();
    Engine::ContentOperation* pending = operation.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    if (AnalyticsManager* analytics = analyticsManager.Get())
        analytics->SendActContentDownloadCompleted(
            actId_ + 1, labelType, false, downloaded, CurrentPart(),
            static_cast<float>((world.clock().time() - opStart) * 1000.0));
    if (operation->Status() == Engine::OperationStatus::Succeeded)
    {
        Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("Act{0} {1} Status: {2}"), actId_, labelType,
                             StatusName(operation->Status()));
        (void)operation->Dependencies();
        Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("{0}"),
                             operation->GetDownloadStatus().downloadedBytes);
        Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("TOTAL {0} DOWNLOAD TIME: {1}"), labelType,
                             world.clock().time() - startTime);
        operation->Release();
        co_return;
    }
    Engine::Log::Warning("Download operation failed");
    operation->Release();
    // Holds up only this routine, and by real time, so the game's time scale does not change the
    // pause.
    co_await Engine::WaitRealSeconds(kFailurePauseSeconds);
}

} // namespace Backend
