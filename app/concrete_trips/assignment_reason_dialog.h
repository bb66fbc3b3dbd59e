#pragma once

#include <async/task.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include <optional>
#include <string>

#include "components/fleet_form_input.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The question asked before a truck or driver swap on an assigned trip: "Why the
// change?" with a reason of 2 to 4 lines, at most 300 characters. "Save" closes it with
// the trimmed reason (a std::string) once that has 3 characters (characters, not bytes)
// and otherwise does nothing; "Cancel", Escape or a click beside it close it with
// nothing. Widget names: assign-reason-dialog, assign-reason (the field, whose text area
// is ff-assign-reason-area), assign-reason-cancel, assign-reason-save.
class AssignmentReasonDialog : public fw::ui::ModalLayer {
 public:
  static constexpr int kMinReason = 3;
  static constexpr int kMaxReason = 300;

  explicit AssignmentReasonDialog(const std::string& language);

  // The reason as it would be given: trimmed.
  std::string reason() const;
  void save();

 private:
  Gtk::Label title_;
  Gtk::Label body_;
  FleetFormInput reason_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
};

// Shows the dialog over the window of `context` and gives the trimmed reason, or none when
// it was cancelled or dismissed. Throws std::logic_error when `context` is in no window
// host.
fw::Task<std::optional<std::string>> askAssignmentReason(Gtk::Widget& context, fw::ProviderContainer& container);

}  // namespace app
