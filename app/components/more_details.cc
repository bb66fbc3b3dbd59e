/*
 * Stacks a header button above a revealer and keeps both in step with one flag. A click goes
 * through toggle, which flips the flag, and showState then copies it to the chevron and the
 * revealer.
 */
#include "components/more_details.h"

#include <ui/lucide.h>
#include <ui/style_class.h>

#include "components/fixed_style.h"

namespace app {

MoreDetails::MoreDetails(const Glib::ustring& label, const std::vector<Gtk::Widget*>& children, bool startOpen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), icon_(fw::ui::lucide::chevronDown), label_(label), open_(startOpen) {
  header_.set_name(kKey);
  header_.get_style_context()->add_class(fw::ui::style::textButton);
  header_.set_relief(Gtk::RELIEF_NONE);
  header_.set_hexpand(true);
  applyFixedStyle(header_, "* { min-height: 48px; }");
  label_.set_xalign(0.0f);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  headerContent_.pack_start(icon_, Gtk::PACK_SHRINK);
  headerContent_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  header_.add(headerContent_);
  header_.signal_clicked().connect([this] { toggle(); });
  pack_start(header_, Gtk::PACK_SHRINK);

  revealer_.set_name("more-details-body");
  revealer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_DOWN);
  revealer_.set_transition_duration(150);
  for (auto* child : children) {
    // Null entries are skipped, so a caller may leave a gap for a child it does not have.
    if (child) children_.pack_start(*child, Gtk::PACK_SHRINK);
  }
  revealer_.add(children_);
  pack_start(revealer_, Gtk::PACK_SHRINK);
  // This shows the children even in a closed section, since it is the revealer that hides them.
  // The showState call after it applies startOpen.
  show_all_children();
  showState();
}

void MoreDetails::toggle() {
  open_ = !open_;
  showState();
}

void MoreDetails::showState() {
  icon_.setGlyph(open_ ? fw::ui::lucide::chevronUp : fw::ui::lucide::chevronDown);
  revealer_.set_reveal_child(open_);
}

}  // namespace app
