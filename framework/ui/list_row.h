#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/listboxrow.h>

#include <string>

namespace fw::ui {

class RowList;

// One row of a RowList: an optional leading widget (icon, avatar), a title with an
// optional subtitle taking the free width, and an optional trailing widget (value,
// switch, chevron). Leading and trailing follow the text direction. An activatable row
// emits signalActivated on a click, Enter or Space. Widget names: <key>-title, <key>-subtitle.
class ListRow : public Gtk::ListBoxRow {
 public:
  ListRow(const std::string& key, const Glib::ustring& title, const Glib::ustring& subtitle = {});

  void setTitle(const Glib::ustring& title) { title_.set_text(title); }
  void setSubtitle(const Glib::ustring& subtitle);
  // The widgets stay owned by the caller (members or managed widgets).
  void setLeading(Gtk::Widget& widget);
  void setTrailing(Gtk::Widget& widget);

  Gtk::Box& content() { return row_; }
  sigc::signal<void()>& signalActivated() { return signalActivated_; }

 private:
  friend class RowList;

  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Box leading_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  Gtk::Box trailing_{Gtk::ORIENTATION_HORIZONTAL, 0};
  sigc::signal<void()> signalActivated_;
};

}  // namespace fw::ui
