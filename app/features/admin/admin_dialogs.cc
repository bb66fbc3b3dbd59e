/*
 * Asks a yes-or-no question in the window that holds a widget, finds that window's message bar,
 * words a failed change and closes the surrounding modal layer. The question's answer travels from
 * the dialog's response signal through a completer into the task that the caller awaits.
 */
#include "features/admin/admin_dialogs.h"

#include <async/completer.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <stdexcept>

#include "components/failure_text.h"
#include "components/forbidden_error.h"
#include "base/i18n/tr.h"
#include "components/theme/ops_dark.h"

namespace app::admin_dialogs {

namespace {

fw::Task<bool> waitAnswer(fw::Completer<bool> answered) { co_return co_await answered.wait(); }

}  // namespace

// Not a coroutine itself: the dialog is open and the reference parameters are done with by the
// time the task is returned.
fw::Task<bool> confirm(Gtk::Widget& context, const Glib::ustring& message, const Glib::ustring& cancelLabel,
                       const Glib::ustring& confirmLabel, const std::string& confirmKey) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("confirmation asked outside a window");
  fw::ui::AlertDialog& dialog = host->openDialog("admin-confirm", {}, message);
  opsDark(dialog);
  dialog.addButton("cancel", cancelLabel);
  dialog.addButton(confirmKey, confirmLabel, fw::ui::ActionButton::Kind::filled);
  fw::Completer<bool> answered;
  dialog.signalResponse().connect([answered, confirmKey](const std::string& response) mutable {
    // A completer takes one answer, so later responses are dropped; a response other than
    // confirmKey counts as false.
    if (!answered.isCompleted()) answered.complete(response == confirmKey);
  });
  return waitAnswer(std::move(answered));
}

fw::ui::SnackBarHost* messageBarOf(Gtk::Widget& widget) {
  auto* host = fw::ui::WindowHost::of(widget);
  return host ? &host->snackBars() : nullptr;
}

std::string changeFailureText(const std::string& language, const std::exception_ptr& error) {
  return isForbiddenError(error) ? tr("opsNoPermission", language) : failureText(language, error, "usersSaveFailed");
}

void closeEnclosing(Gtk::Widget& widget, std::any value) {
  // The walk starts at the parent and stops at the nearest layer; without one, nothing happens.
  for (Gtk::Widget* at = widget.get_parent(); at; at = at->get_parent()) {
    if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(at)) return layer->close(std::move(value));
  }
}

}  // namespace app::admin_dialogs
