#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/revealer.h>
#include <ui/icon.h>

#include <vector>

namespace app {

// A collapsible section: a full-width header button (an expand icon and the label)
// that opens and closes it; while open, the children show below the header. It starts
// closed unless told otherwise, and then only the header changes it. The section keeps
// its children while closed, so nothing inside is lost between openings. Widget names:
// more-details (the header), more-details-body.
class MoreDetails : public Gtk::Box {
 public:
  static constexpr const char* kKey = "more-details";

  // The children are managed widgets (or outlive the section).
  MoreDetails(const Glib::ustring& label, const std::vector<Gtk::Widget*>& children, bool startOpen = false);

  void setLabel(const Glib::ustring& label) { label_.set_text(label); }
  bool open() const { return open_; }
  void toggle();
  Gtk::Button& header() { return header_; }
  Gtk::Revealer& body() { return revealer_; }

 private:
  void showState();

  Gtk::Button header_;
  Gtk::Box headerContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  Gtk::Label label_;
  Gtk::Revealer revealer_;
  Gtk::Box children_{Gtk::ORIENTATION_VERTICAL, 0};
  bool open_;
};

}  // namespace app
