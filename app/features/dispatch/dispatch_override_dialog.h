#pragma once

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include <string>

#include "components/fleet_form_input.h"

namespace app {

// The gate's dialog for a user who may override: the blocks' lines and a reason of 2 to
// 4 lines, at most 500 characters. "Override" is enabled only while the trimmed reason
// has at least 5 characters (characters, not bytes) and closes the dialog with it (a
// std::string); "Cancel", Escape or a click beside it close it with nothing. Widget
// names: hse-dispatch-override-dialog, hse-override-lines, hse-override-reason (the
// field, whose text area is ff-hse-override-reason-area), hse-override-cancel,
// hse-override-confirm.
class DispatchOverrideDialog : public fw::ui::ModalLayer {
 public:
  static constexpr int kMinReason = 5;
  static constexpr int kMaxReason = 500;

  DispatchOverrideDialog(const std::string& language, const std::string& lines);

  // The reason as it would be sent: trimmed.
  std::string reason() const;
  bool canConfirm() const;

 private:
  void onReasonChanged();

  Gtk::Label title_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label lines_;
  FleetFormInput reason_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton confirm_;
};

}  // namespace app
