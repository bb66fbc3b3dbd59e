/*
 * Stacks a message above a button and moves the caller's callback into the click handler, leaving
 * the reload itself to the caller.
 */
#include "features/lab/qc_load_failed_view.h"

#include "base/i18n/tr.h"

namespace app {

QcLoadFailedView::QcLoadFailedView(const std::string& language, std::function<void()> retry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      text_(tr("qcLoadFailed", language)),
      retry_(tr("qcRetry", language), fw::ui::ActionButton::Kind::outlined) {
  set_name("qc-load-failed");
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  text_.set_justify(Gtk::JUSTIFY_CENTER);
  text_.set_line_wrap(true);
  retry_.set_name("qc-load-failed-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  // An empty callback makes the click do nothing; calling an empty std::function would throw
  // std::bad_function_call.
  retry_.signal_clicked().connect([retry = std::move(retry)] {
    if (retry) retry();
  });
  pack_start(text_, Gtk::PACK_SHRINK);
  pack_start(retry_, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
