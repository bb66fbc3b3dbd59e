/*
 * Offers a row of equal-width text buttons on top of ChoiceGroup, which is given the style
 * classes.
 */
#include "ui/segmented_choice.h"

#include <gtkmm/label.h>

#include "ui/style_class.h"

namespace fw::ui {

SegmentedChoice::SegmentedChoice(const std::string& key) : ChoiceGroup(key, style::segmented, style::segment) {
  set_homogeneous(true);
  get_style_context()->add_class("linked");  // GTK's theme joins the buttons' borders
}

int SegmentedChoice::addOption(const std::string& key, const Glib::ustring& label) {
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  // Equal widths follow the widest button, so long labels may shorten instead of forcing all to
  // grow.
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  addChoice(key, *text);
  return count() - 1;
}

}  // namespace fw::ui
