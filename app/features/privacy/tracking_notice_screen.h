#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "features/privacy/tracking_notice.h"

namespace app {

// The full-window page of the location-sharing notice: its text (or the default text),
// the driver's rights, and the three answers. signalAnswer carries true (agreed), false
// (declined) or none (later, or closed).
class TrackingNoticeScreen : public Gtk::Box {
 public:
  TrackingNoticeScreen(const TrackingNotice& notice, const std::string& language);

  sigc::signal<void(std::optional<bool>)>& signalAnswer() { return signalAnswer_; }

 private:
  void buildHeader(const std::string& language);
  void buildBody(const TrackingNotice& notice, const std::string& language);
  void buildActions();

  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::IconButton close_;
  Gtk::Label title_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 16};
  fw::ui::Icon icon_;
  Gtk::Label text_;
  Gtk::Label rights_;
  Gtk::Box actions_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::ui::ActionButton accept_;
  fw::ui::ActionButton decline_;
  fw::ui::ActionButton later_;
  sigc::signal<void(std::optional<bool>)> signalAnswer_;
};

}  // namespace app
