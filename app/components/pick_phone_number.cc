#include "components/pick_phone_number.h"

#include <async/lifetime.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <memory>
#include <stdexcept>

#include "components/modal_closed.h"
#include "components/phone_source_sheet.h"
#include "components/recent_calls_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"

namespace app {

namespace {

constexpr char kAliveKey[] = "app-phone-pick-alive";

// A token that dies with `widget`: the flows check it after every wait, since the
// screen that asked may have closed meanwhile.
fw::LifetimeToken lifetimeOf(Gtk::Widget& widget) {
  auto* lifetime = static_cast<fw::Lifetime*>(g_object_get_data(G_OBJECT(widget.gobj()), kAliveKey));
  if (!lifetime) {
    auto owned = std::make_unique<fw::Lifetime>();
    lifetime = owned.get();
    g_object_set_data_full(G_OBJECT(widget.gobj()), kAliveKey, owned.release(), [](gpointer data) {
      std::unique_ptr<fw::Lifetime> released(static_cast<fw::Lifetime*>(data));
    });
  }
  return lifetime->token();
}

fw::ui::WindowHost& hostOf(Gtk::Widget& context) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("the phone import needs a window with a WindowHost");
  return *host;
}

}  // namespace

fw::Task<std::optional<PickedContact>> pickPhoneNumberFromDevice(Gtk::Widget& context,
                                                                 fw::ProviderContainer& container) {
  const fw::LifetimeToken alive = lifetimeOf(context);
  fw::ui::WindowHost& host = hostOf(context);
  auto* sheet = Gtk::make_managed<PhoneSourceSheet>(container);
  fw::Task<std::any> closing = modalClosed(host.openSheet(*sheet));
  const std::any chosen = co_await std::move(closing);
  const auto* source = std::any_cast<PhoneSource>(&chosen);
  if (!alive || !source) co_return std::nullopt;
  if (*source == PhoneSource::contacts) {
    fw::Task<std::optional<PickedContact>> pick = pickPhoneContact(*container.read(messengerProvider));
    co_return co_await std::move(pick);
  }
  fw::Task<std::optional<RecentPhoneCall>> recent = pickRecentPhoneFromHistory(context, container);
  const std::optional<RecentPhoneCall> call = co_await std::move(recent);
  if (!call) co_return std::nullopt;
  co_return PickedContact{call->name, call->phone};
}

fw::Task<std::optional<RecentPhoneCall>> pickRecentPhoneFromHistory(Gtk::Widget& context,
                                                                   fw::ProviderContainer& container) {
  const fw::LifetimeToken alive = lifetimeOf(context);
  fw::Task<std::vector<RecentPhoneCall>> reading = readRecentPhoneCalls(*container.read(messengerProvider));
  std::vector<RecentPhoneCall> calls = co_await std::move(reading);
  if (!alive) co_return std::nullopt;
  fw::ui::WindowHost& host = hostOf(context);
  if (calls.empty()) {
    host.snackBars().showMessage(tr("phoneImportCallHistoryEmpty", container.read(localeProvider)));
    co_return std::nullopt;
  }
  auto* sheet = Gtk::make_managed<RecentCallsSheet>(container, calls);
  fw::Task<std::any> closing = modalClosed(host.openSheet(*sheet));
  const std::any chosen = co_await std::move(closing);
  const auto* index = std::any_cast<std::size_t>(&chosen);
  if (!alive || !index || *index >= calls.size()) co_return std::nullopt;
  co_return calls[*index];
}

}  // namespace app
