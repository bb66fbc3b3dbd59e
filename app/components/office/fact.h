#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "components/office/office_width.h"

namespace app::office {

// One labelled value of a detail pane: the grey label and the value as selectable text,
// extra-bold when emphasised and semi-bold otherwise. From a window width of 480 the label
// sits in a 170-wide column beside the value; below it, above the value (2 apart).
// Widget names: fact, fact-label, fact-value.
class Fact : public Gtk::Box {
 public:
  Fact(const std::string& label, const std::string& value, bool emphasis = false);

  bool labelBeside() const { return get_orientation() == Gtk::ORIENTATION_HORIZONTAL; }
  Glib::ustring value() const { return value_.get_text(); }

 private:
  void layOut(int width);

  Gtk::Label label_;
  Gtk::Label value_;
  OfficeWidthWatch width_;
};

}  // namespace app::office
