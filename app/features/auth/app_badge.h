#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

namespace app {

// The application's name in a rounded pill with a truck before it (one line, cut with an
// ellipsis when too long), and a subtitle centred below. Widget names: app-badge,
// app-badge-title, app-badge-subtitle.
class AppBadge : public Gtk::Box {
 public:
  AppBadge();

  void setTexts(const Glib::ustring& title, const Glib::ustring& subtitle);
  Glib::ustring title() const { return title_.get_text(); }
  Glib::ustring subtitle() const { return subtitle_.get_text(); }

 private:
  Gtk::Box pill_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon truck_;
  Gtk::Label title_;
  Gtk::Label subtitle_;
};

}  // namespace app
