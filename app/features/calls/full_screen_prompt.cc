/*
 * Shows an alert with two choices in the given host and turns the id of the chosen button into a
 * yes or no.
 */
#include "features/calls/full_screen_prompt.h"

#include <ui/window_host.h>

#include <any>

#include "base/i18n/tr.h"
#include "components/modal_closed.h"

namespace app {

fw::Task<bool> askFullScreenSetting(fw::ui::WindowHost& host, std::string language) {
  fw::ui::AlertDialog& dialog =
      host.openDialog("voip-full-screen", tr("voipFullScreenTitle", language), tr("voipFullScreenBody", language));
  dialog.addButton("voipFullScreenLater", tr("voipFullScreenLater", language));
  dialog.addButton("voipFullScreenOpen", tr("voipFullScreenOpen", language), fw::ui::ActionButton::Kind::filled);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing, so a close that brings no string
  // counts as false.
  const auto* response = std::any_cast<std::string>(&answer);
  co_return response && *response == "voipFullScreenOpen";
}

}  // namespace app
