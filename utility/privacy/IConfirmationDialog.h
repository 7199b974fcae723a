#pragma once

#include <functional>

namespace Norvale::Utility
{

// An in-game yes/no dialog. ShowDialog answers true when a dialog is up and will later call
// exactly one of the callbacks; false when it could not show one.
class IConfirmationDialog
{
public:
    virtual ~IConfirmationDialog() = default;
    virtual bool ShowDialog(std::function<void()> onConfirm, std::function<void()> onDecline) = 0;
};

} // namespace Norvale::Utility
