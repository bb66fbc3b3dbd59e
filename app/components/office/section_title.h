#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "components/office/office_width.h"

namespace app::office {

// The title of a section of an office pane, in bold, 20 below what comes before and 8
// above what follows; the optional trailing widget (managed) at the end of its line, or,
// on a compact window, under it (4 apart) at the end. Widget names: section-title,
// section-title-text.
class SectionTitle : public Gtk::Box {
 public:
  explicit SectionTitle(const std::string& text, Gtk::Widget* trailing = nullptr);

  Glib::ustring text() const { return text_.get_text(); }
  bool trailingBelow() const { return below_ == 1; }

 private:
  void layOut(int width);

  Gtk::Label text_;
  Gtk::Widget* trailing_;
  Gtk::Box line_{Gtk::ORIENTATION_HORIZONTAL, 8};
  int below_ = -1;
  OfficeWidthWatch width_;
};

}  // namespace app::office
