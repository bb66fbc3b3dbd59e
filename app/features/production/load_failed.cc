/*
 * Stacks a wrapped message over a retry button; both texts are translated once, in the
 * constructor, so another language needs a new widget.
 */
#include "features/production/load_failed.h"

#include <utility>

#include "base/i18n/tr.h"

namespace app {

LoadFailed::LoadFailed(std::function<void()> onRetry, std::string_view language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      onRetry_(std::move(onRetry)),
      message_(tr("clientLoadFailed", language)),
      retry_(tr("clientRetry", language)) {
  set_name("load-failed");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  message_.set_justify(Gtk::JUSTIFY_CENTER);
  message_.set_line_wrap(true);
  retry_.set_name("load-failed-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  retry_.get_style_context()->add_class("outlined");
  // An empty callback is accepted: the click then does nothing, whereas calling an empty
  // std::function would throw.
  retry_.signal_clicked().connect([this] {
    if (onRetry_) onRetry_();
  });
  pack_start(message_, Gtk::PACK_SHRINK);
  pack_start(retry_, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
