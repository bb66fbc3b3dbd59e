/*
 * Opens a two-button dialog and turns the value it closes with into a bool. The public function
 * passes addresses and moved strings to the coroutine ask, which finds the window host, adds the
 * buttons and waits for the close.
 */
#include "components/confirm_fleet_action.h"

#include <state/state.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "components/modal_closed.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

constexpr char kConfirm[] = "confirm";

// The strings are taken by value so that the coroutine frame owns them; neither pointer is used
// after the wait.
fw::Task<bool> ask(Gtk::Widget* context, fw::ProviderContainer* container, std::string confirmLabel,
                   std::string title, std::optional<std::string> body) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) throw std::logic_error("confirmFleetAction: the opening widget is not inside a window host");
  fw::ui::AlertDialog& dialog = host->openDialog("fleet-confirm", title, body.value_or(""));
  dialog.addButton("cancel", tr("fcCancel", container->read(localeProvider)));
  dialog.addButton(kConfirm, confirmLabel, fw::ui::ActionButton::Kind::filled);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing, so a close without a string
  // counts as false.
  const auto* response = std::any_cast<std::string>(&answer);  // the pressed button's
  co_return response && *response == kConfirm;
}

}  // namespace

fw::Task<bool> confirmFleetAction(Gtk::Widget& context, fw::ProviderContainer& container, std::string confirmLabel,
                                  std::string title, std::optional<std::string> body) {
  return ask(&context, &container, std::move(confirmLabel), std::move(title), std::move(body));
}

}  // namespace app
