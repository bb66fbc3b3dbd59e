#include "features/fleet/vehicle_page/paper_documents.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <any>
#include <cstdio>
#include <vector>

#include "components/fixed_style.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "features/documents/document_create_sheet.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "fleet papers: ";

// A sheet that names a sheet not built yet and what it was given.
using Arguments = std::vector<std::pair<std::string, std::optional<std::string>>>;

fw::Task<std::any> showPendingSheet(Gtk::Widget* context, fw::ProviderContainer* container, std::string name,
                                    Arguments arguments) {
  const std::string language = container->read(localeProvider);
  auto& notice = *Gtk::make_managed<Gtk::Label>(tr("routePendingScreen", language));
  notice.set_name("pending-sheet-notice");
  notice.set_xalign(0);
  notice.set_line_wrap(true);
  std::string lines;
  for (const auto& [key, value] : arguments)
    lines += (lines.empty() ? "" : "\n") + key + ": " + (value ? isolateLeftToRight(*value) : std::string("—"));
  auto& details = *Gtk::make_managed<Gtk::Label>(lines);
  details.set_name("pending-sheet-arguments");
  details.set_xalign(0);
  applyFixedStyle(details, "label { color: #94A3B8; }");
  auto& sheet = *Gtk::make_managed<OpsSheet>(*container, name, std::vector<Gtk::Widget*>{&notice, &details});
  sheet.set_name("pending-sheet");
  sheet.show_all();
  fw::Task<std::any> closing = showOpsSheet(*context, sheet);
  co_return co_await std::move(closing);
}

CalendarDay yearAfter(CalendarDay day) {
  CalendarDay next = day + std::chrono::years(1);
  if (!next.ok()) next = next.year() / next.month() / std::chrono::last;
  return next;
}

std::string isoDay(CalendarDay day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

fw::Task<void> runSync(std::shared_ptr<SyncEngine> engine) {
  fw::Task<void> running = engine->sync();
  co_await std::move(running);
}

fw::Task<bool> renew(Gtk::Widget* context, fw::ProviderContainer* container, RenewTarget target, RenewItem item);

}  // namespace

const fw::Provider<bool> canImportVehiclePapersProvider([](fw::Ref& ref) {
  const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return false;
  for (const char* right : {"maintenance.manage", "assistant.use", "vehicles.read"})
    if (!ref.watch(hasOrgPermissionProvider(right))) return false;
  return true;
});

namespace {

fw::Task<void> answerNothing(fw::Task<std::any> showing) { co_await std::move(showing); }

}  // namespace

fw::Task<void> showVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId) {
  return answerNothing(
      showPendingSheet(&context, &container, "VehiclePaperImportSheet", {{"orgId", orgId}, {"vehicleId", vehicleId}}));
}

CalendarDay suggestedRenewExpiry(const RenewItem& item, CalendarDay today) {
  const std::optional<CalendarDay> old = paperDay(item.expiresAt);
  const bool missing = item.status == "missing" || !item.documentId;
  const auto days = [](CalendarDay d) { return std::chrono::sys_days(d); };
  if (missing || !old || days(*old) > days(today) + std::chrono::days(30)) return yearAfter(today);
  if (days(*old) > days(today)) return yearAfter(*old);
  return yearAfter(today);
}

namespace {

fw::Task<bool> renew(Gtk::Widget* context, fw::ProviderContainer* container, RenewTarget target, RenewItem item) {
  const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) co_return false;
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*context);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string expiry = isoDay(suggestedRenewExpiry(item, localToday()));
  fw::Task<bool> creating = showDocumentCreateSheet(*context, *container, *orgId, target.entityType, target.entityId,
                                                    target.documentType, item.documentNumber, expiry, true);
  const bool saved = co_await std::move(creating);
  if (!saved) co_return false;
  if (target.entityType == "vehicle") container->invalidate(vehiclePapersProvider(target.entityId));
  container->invalidate(fleetPapersSummaryProvider(orgId));
  container->invalidate(fleetAlertFeedProvider);
  if (auto engine = container->read(syncEngineProvider)) fw::spawn(runSync(std::move(engine)), kLogPrefix);
  if (hostAlive) host->snackBars().showMessage(tr("renewDone", container->read(localeProvider)));
  co_return true;
}

}  // namespace

fw::Task<bool> openRenewForm(Gtk::Widget& context, fw::ProviderContainer& container, RenewTarget target,
                             RenewItem item) {
  return renew(&context, &container, std::move(target), std::move(item));
}

}  // namespace app
