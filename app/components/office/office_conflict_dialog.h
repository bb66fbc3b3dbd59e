#pragma once

#include <async/task.h>

#include <exception>
#include <functional>
#include <string>

#include "data/office/office_conflict.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app::office {

// Explains a failed office save. A failure that carries no conflict shows its text
// (officeErrorText) in a red snack and gives `none`; a conflict opens a dialog over the
// window of `context` chosen by its kind and gives the choice of the pressed button, or
// `none` when it is dismissed (Escape, a click beside it, its window going). The button
// that Enter takes has the focus when the dialog opens. Widget names: office-conflict, its
// buttons "none", "reload", "applyAgain" and "keepBoth", and the rows "office-match-<i>".
// A save that cannot confirm a duplicate passes `offerKeepBoth` false: a possible duplicate
// then shows its matches with "OK" alone.
fw::Task<ConflictChoice> resolveSaveError(Gtk::Widget& context, fw::ProviderContainer& container,
                                          std::exception_ptr error, bool offerKeepBoth = true);

// Runs an action that must reach the server, once. Success shows the text of `doneKey`
// while the window is there and gives true; a failure explains itself (a conflict through
// resolveSaveError, anything else in a red snack) and gives false; silently when the
// window has gone meanwhile.
fw::Task<bool> runOnlineAction(Gtk::Widget& context, fw::ProviderContainer& container,
                               std::function<fw::Task<void>()> action, std::string doneKey);

}  // namespace app::office
