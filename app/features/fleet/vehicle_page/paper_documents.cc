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

}  // namespace app
