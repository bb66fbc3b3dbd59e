/*
 * Gives the tracker views their shared wording, colours and times, and a way to post a short
 * message in the window.
 */
#include "features/devices/device_texts.h"

#include <state/ref.h>
#include <ui/window_host.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/orgs/org_providers.h"

namespace app {

std::string deviceStatusLabel(const std::string& language, const std::string& status) {
  if (status == "active") return tr("devicesStatusActive", language);
  if (status == "inactive") return tr("devicesStatusInactive", language);
  if (status == "retired") return tr("devicesStatusRetired", language);
  return status;
}

fw::ui::Color deviceStatusColour(const std::string& status) {
  if (status == "active") return kDeviceActiveTeal;
  if (status == "inactive") return kDeviceInactiveAmber;
  return kDeviceOtherSlate;
}

std::string formatDeviceTime(const std::string& zone, const std::string& language,
                             const std::optional<std::string>& time) {
  // Both cases end here, so formatOrg gets only a text that has characters.
  if (!time || time->empty()) return "—";
  return formatOrg(*time, zone, language);
}

std::string formatDeviceTime(fw::Ref& ref, const std::optional<std::string>& time) {
  // Watching both providers makes the caller's build run again when the time zone or the language
  // changes.
  return formatDeviceTime(ref.watch(orgTimezoneProvider), ref.watch(localeProvider), time);
}

void tellDevices(Gtk::Widget& context, const std::string& text) {
  // A widget that is in no window has no host, and the text is dropped.
  if (auto* host = fw::ui::WindowHost::of(context)) host->snackBars().showMessage(text);
}

}  // namespace app
