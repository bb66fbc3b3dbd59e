/*
 * Swaps a button's text for a spinner while it is busy, keeping both packed and changing only
 * which one is visible.
 */
#include "components/busy_button.h"

#include <ui/style_class.h>

namespace app {

BusyButton::BusyButton(const std::string& key) {
  set_name(key);
  get_style_context()->add_class(fw::ui::style::filled);
  label_.set_name(key + "-label");
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  spinner_.set_name(key + "-progress");
  spinner_.set_size_request(18, 18);
  content_.set_halign(Gtk::ALIGN_CENTER);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  content_.pack_start(spinner_, Gtk::PACK_SHRINK);
  // Without this, show_all on a parent would reveal the spinner of an idle button.
  spinner_.set_no_show_all(true);
  add(content_);
  content_.show();
  label_.show();
}

void BusyButton::setBusy(bool busy) {
  busy_ = busy;
  label_.set_visible(!busy);
  spinner_.set_visible(busy);
  if (busy) spinner_.start();
  else spinner_.stop();
  set_sensitive(!busy);
}

}  // namespace app
