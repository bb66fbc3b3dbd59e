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

// What a ReasonDialog asks: its texts, the length a reason must have (characters, not
// bytes) and at most, and the prefix of its widget names.
struct ReasonDialogProps {
  std::string key;  // "assign-reason": assign-reason-dialog, assign-reason, ...
  std::string title;
  std::string body;
  std::string fieldLabel;
  std::string saveLabel;
  std::string cancelLabel;
  int minimum = 3;
  int maximum = 300;
  std::string language = "en";
  bool destructive = false;  // Save in red
  std::string saveKey;       // the save button's name when not <key>-save
  std::string hint;          // a line under the field, when not empty
  std::string shortMessage;  // shown under the field when Save finds the reason too short
};

// A question that only a reason answers: the title, the body at 13 px and a reason of 2
// to 4 lines. Save closes it with the trimmed reason (a std::string) once that is long
// enough and otherwise does nothing; Cancel, Escape or a click beside it close it with
// nothing. Widget names, from the key: <key>-dialog, <key> (the field, whose text area is
// ff-<key>-area), <key>-body, <key>-cancel, <key>-save.
class ReasonDialog : public fw::ui::ModalLayer {
 public:
  explicit ReasonDialog(ReasonDialogProps props);

  // The reason as it would be given: trimmed.
  std::string reason() const;
  void setReason(const std::string& text);
  std::string error() const;
  void save();

 private:
  ReasonDialogProps props_;
  Gtk::Label title_;
  Gtk::Label body_;
  FleetFormInput reason_;
  Gtk::Label hint_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
};

// Shows the dialog over the window of `context` and gives the trimmed reason, or none when
// it was cancelled or dismissed. Throws std::logic_error when `context` is in no window
// host.
fw::Task<std::optional<std::string>> askReason(Gtk::Widget& context, ReasonDialogProps props);

// The question asked before a truck or driver swap on an assigned trip: "Why the
// change?", 3 to 300 characters, under the key "assign-reason".
fw::Task<std::optional<std::string>> askAssignmentReason(Gtk::Widget& context, fw::ProviderContainer& container);

}  // namespace app
