#pragma once
// Test double of an in-game dialog: shows (or refuses to), counts the times it was shown and keeps
// the callbacks so a test can answer as the player would.

#include "utility/privacy/IConfirmationDialog.h"

#include <functional>

namespace Norvale::Utility::Testing
{

class ScriptedConfirmationDialog : public IConfirmationDialog
{
public:
    bool canShow = true;
    // Answer inside ShowDialog: 0 not, 1 confirm, -1 decline.
    int answerAtOnce = 0;
    int shown = 0;

    bool ShowDialog(std::function<void()> onConfirm, std::function<void()> onDecline) override
    {
        if (!canShow) return false;
        ++shown;
        confirm_ = std::move(onConfirm);
        decline_ = std::move(onDecline);
        if (answerAtOnce > 0) Confirm();
        if (answerAtOnce < 0) Decline();
        return true;
    }
    void Confirm() { std::exchange(confirm_, nullptr)(); }
    void Decline() { std::exchange(decline_, nullptr)(); }

private:
    std::function<void()> confirm_;
    std::function<void()> decline_;
};

} // namespace Norvale::Utility::Testing
