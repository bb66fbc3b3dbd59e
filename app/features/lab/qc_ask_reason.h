#pragma once

#include <async/task.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The lab's reason dialog over the window of `context`: the title, the body when one is
// given, a field of two to four lines labelled `fieldLabel` with the hint "qcMinChars"
// (at least {n} characters), "qcCancel" and "qcConfirm". Confirming a trimmed reason
// shorter than `minimum` characters shows the same hint as the field's error and keeps
// the dialog open. Gives the trimmed reason, or none when cancelled or dismissed. Widget
// names: qc-reason-dialog, qc-reason (the field), qc-reason-body, qc-reason-hint,
// qc-reason-cancel, qc-reason-ok.
fw::Task<std::optional<std::string>> qcAskReason(Gtk::Widget& context, fw::ProviderContainer& container,
                                                 std::string title, std::string fieldLabel, int minimum,
                                                 std::optional<std::string> body = std::nullopt);

}  // namespace app
