#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "ui/icon_button.h"

namespace fw::ui {

// The bar at the top of a screen: an optional back button, the title at the start (with
// an optional widget before it, such as an avatar), actions at the end and an optional
// widget below (such as tabs). The back arrow points to the start in either direction.
// Its widgets are named after the bar: <key>-row (the row of back, title and actions),
// <key>-back, <key>-title.
class AppBar : public Gtk::Box {
 public:
  AppBar(const std::string& key, const Glib::ustring& title, const Glib::ustring& backTooltip);

  // The same title again lays nothing out anew.
  void setTitle(const Glib::ustring& title) {
    if (title_.get_text() != title) title_.set_text(title);
  }
  Glib::ustring title() const { return title_.get_text(); }
  // Shown or hidden here only: showing the whole bar later does not bring either back.
  void showBack(bool shown);
  // The row of back button, title and actions; hidden, the bar keeps only its bottom.
  void showRow(bool shown);
  // `widget` stays owned by the caller (a member or a managed widget).
  void addAction(Gtk::Widget& widget);
  void setTitleLeading(Gtk::Widget& widget);
  void setBottom(Gtk::Widget& widget);

  sigc::signal<void()>& signalBack() { return signalBack_; }

 protected:
  void on_direction_changed(Gtk::TextDirection previous) override;

 private:
  void pointBackToStart();

  Gtk::Box bar_{Gtk::ORIENTATION_HORIZONTAL, 4};
  IconButton back_;
  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Label title_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 0};
  sigc::signal<void()> signalBack_;
};

}  // namespace fw::ui
