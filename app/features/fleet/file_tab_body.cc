/*
 * Stacks an optional action above a section that takes the remaining height, and lets the action
 * be swapped later without touching the section.
 */
#include "features/fleet/file_tab_body.h"

#include <ui/release_child.h>

namespace app {

namespace {
constexpr int kMargin = 12;
}  // namespace

FileTabBody::FileTabBody(Gtk::Widget& section, Gtk::Widget* action) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, kMargin) {
  set_name(kKey);
  set_margin_top(kMargin);
  set_margin_start(kMargin);
  set_margin_end(kMargin);
  section.set_vexpand(true);
  pack_start(section, Gtk::PACK_EXPAND_WIDGET);
  section.show();
  setAction(action);
}

void FileTabBody::setAction(Gtk::Widget* action) {
  // Giving the current action again must stop here, or it would be released and then packed.
  if (action == action_) return;
  if (action_) fw::ui::releaseChild(*this, *action_);
  action_ = action;
  if (!action_) return;
  action_->set_halign(Gtk::ALIGN_START);
  pack_start(*action_, Gtk::PACK_SHRINK);
  // pack_start puts the action after the section, so it is moved to the top.
  reorder_child(*action_, 0);
  action_->show();
}

bool fileSectionShown(const fw::LifetimeToken& alive, Gtk::Widget* section) {
  return alive && section->get_toplevel()->get_is_toplevel();
}

}  // namespace app
