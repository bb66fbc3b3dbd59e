/*
 * Hands a phone or WhatsApp link to the desktop and can then wait on the log sheet. One coroutine
 * runs the steps in order: open the link, check the caller's lifetime, then report a failure or
 * log the contact.
 */
#include "features/crm/crm_reach.h"

#include <gtkmm/widget.h>
#include <ui/window_host.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/external_link.h"
#include "components/tel_uri.h"
#include "data/crm/crm_whatsapp.h"
#include "features/crm/crm_log_sheet.h"

namespace app {

fw::Task<bool> crmReach(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                        bool logAfter, CrmClient target, std::string number, bool whatsApp,
                        std::optional<std::string> leadId) {
  Gtk::Widget* self = &context;
  fw::ProviderContainer* store = &container;
  // Built inside the callback, so a number with no WhatsApp link throws while the link is being
  // opened and ends in the same message as a failed launch.
  std::function<std::string()> link = [number, whatsApp] {
    if (!whatsApp) {
      return telUri(number);
    }
    const auto uri = crmWhatsAppUri(number);
    if (!uri) throw std::invalid_argument("no WhatsApp number");
    return *uri;
  };
  const bool opened = co_await openExternalLink(*store, std::move(link));
  // False even when the link opened: the widget may be gone after the wait, so nothing below may
  // touch it.
  if (!alive) co_return false;
  if (!opened) {
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(tr("callDriverFailed", store->read(localeProvider)));
    co_return false;
  }
  if (logAfter) {
    fw::Task<std::optional<CrmActivity>> logging =
        showCrmLogSheet(*self, *store, std::move(target), whatsApp ? "whatsapp" : "call", number, std::move(leadId));
    co_await std::move(logging);
  }
  co_return true;
}

}  // namespace app
