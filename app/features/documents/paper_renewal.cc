/*
 * Runs a paper's renewal from the caller's widget to the saved record. openRenewForm ties a flag
 * to that widget and hands over to renew, which looks the item up if none was given, works out a
 * suggested expiry and shows either the licence form or the document create sheet. The shared flag
 * is read after lookups, before a form opens on the widget. Only after a save does
 * refreshAfterRenewal drop the cached lists and start a sync, followed by the confirmation
 * message. Failures in the lookups or the form are logged and end as defaults or false.
 */
#include "features/documents/paper_renewal.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/window_host.h>

#include <gtk/gtk.h>

#include <cstdio>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fleet_form_sheet.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "data/documents/licence_renewal.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/driver_file_repository.h"
#include "data/fleet/paper_days.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "features/documents/document_create_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "paper renewal: ";
// In days, like the list's soonDays that replaces it. It stays in force when the caller passes an
// item, or when the lookup yields no list.
constexpr int kDefaultWindow = 30;

// The day at 00:00 UTC, as the forms take an expiry.
std::string midnightIso(CalendarDay day) {
  // The text for 7 March 2025 is "2025-03-07T00:00:00.000Z", 24 characters, so the buffer has room
  // to spare.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT00:00:00.000Z", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

// Taking the shared_ptr by value keeps the engine alive in the coroutine frame until its sync has
// finished, even though the caller has long moved on.
fw::Task<void> runSync(std::shared_ptr<SyncEngine> engine) {
  fw::Task<void> running = engine->sync();
  co_await std::move(running);
}

// The list's item and window for a target; the defaults when the list has none or fails.
struct Lookup {
  std::optional<RenewItem> item;
  int window = kDefaultWindow;
};

// Never fails towards renew: an error is logged and whatever `found` holds is returned, so the
// form can still open.
fw::Task<Lookup> lookUp(fw::ProviderContainer* container, std::optional<std::string> orgId, RenewTarget target) {
  Lookup found;
  try {
    fw::Task<std::optional<PapersToRenew>> reading = awaitSettled(*container, papersToRenewProvider(orgId));
    const std::optional<PapersToRenew> list = co_await std::move(reading);
    if (list) {
      // The window is taken from the list even when the target is not in it; then item is empty
      // but soonDays still shapes the suggested expiry.
      found.item = list->find(target);
      found.window = list->soonDays;
    }
  } catch (...) {
    fw::logFailure(kLogPrefix, "the list of papers could not be read", std::current_exception());
  }
  co_return found;
}

// The driver's licence that the form starts from. Nothing comes back when licenceToRenew picks
// none or the read fails; the form then has no category or authority filled in, and saving creates
// a record.
fw::Task<std::optional<DriverLicense>> heldLicence(fw::ProviderContainer* container, std::string driverId,
                                                   std::optional<std::string> number) {
  try {
    fw::Task<std::vector<DriverLicense>> reading = awaitSettled(*container, driverLicensesProvider(driverId));
    const std::vector<DriverLicense> licences = co_await std::move(reading);
    co_return licenceToRenew(licences, number);
  } catch (...) {
    fw::logFailure(kLogPrefix, "the licences could not be read", std::current_exception());
  }
  co_return std::nullopt;
}

// Writes the submitted form. An unchanged licence number patches the held record, while a
// different number, or no held record with an id, creates a new one. With "AB12" held, " AB12 " is
// trimmed and updates; "AB13" creates.
fw::Task<void> saveLicence(std::shared_ptr<DioDriverFileRepository> repository, std::string driverId,
                           std::optional<DriverLicense> held, FleetFormResult values) {
  std::string number;
  std::string category;
  std::string expiry;
  std::optional<std::string> authority;
  // The keys must match those renewLicence gives its fields. A key that is absent or has no value
  // leaves its text empty, and a blank authority stays unset instead of becoming an empty string.
  for (const auto& [key, value] : values) {
    if (key == "number") number = fw::trimmedText(value.value_or(""));
    if (key == "category") category = fw::trimmedText(value.value_or(""));
    if (key == "expiresAt") expiry = value.value_or("");
    if (key == "authority" && value && !fw::trimmedText(*value).empty()) authority = fw::trimmedText(*value);
  }
  if (held && !held->id.empty() && number == fw::trimmedText(held->licenseNumber)) {
    // The patch is built from the raw form values, not from the trimmed locals above; those serve
    // the comparison and the create path.
    fw::Task<void> updating = repository->updateLicense(driverId, held->id, licenceRenewalPatch(*held, values));
    co_await std::move(updating);
    co_return;
  }
  LicenseDraft draft;
  draft.number = number;
  draft.category = category;
  // A licence created here starts as unverified, whatever status the held one had.
  draft.verificationStatus = "unverified";
  draft.expiresAt = expiry;
  draft.authority = authority;
  fw::Task<void> creating = repository->createLicense(driverId, draft);
  co_await std::move(creating);
}

// Shows the licence form filled from the list's item and the held licence, and gives true when the
// sheet reports a save. `context` may be used only while `gone` is false.
fw::Task<bool> renewLicence(Gtk::Widget* context, fw::ProviderContainer* container, RenewTarget target,
                            std::optional<RenewItem> item, std::string expiry, std::shared_ptr<const bool> gone) {
  const std::optional<std::string> number = item ? item->documentNumber : std::nullopt;
  fw::Task<std::optional<DriverLicense>> finding = heldLicence(container, target.entityId, number);
  const std::optional<DriverLicense> held = co_await std::move(finding);
  // The widget may have been destroyed while the licences loaded, and the sheet below dereferences
  // it.
  if (*gone) co_return false;
  const std::string language = container->read(localeProvider);
  std::vector<FleetField> fields;
  fields.push_back({"expiresAt", tr("renewNewExpiry", language), FleetFieldKind::date, true, expiry, {}, std::nullopt});
  // The item's number wins over the held licence's, because it names the paper the user chose to
  // renew; the other prefilled fields can come only from the held record.
  fields.push_back({"number", tr("dfLicNumber", language), FleetFieldKind::text, true,
                    number ? number : (held ? std::optional<std::string>(held->licenseNumber) : std::nullopt),
                    {}, 60});
  fields.push_back({"category", tr("dfLicCategory", language), FleetFieldKind::text, true,
                    held ? std::optional<std::string>(held->licenseCategory) : std::nullopt, {}, 30});
  fields.push_back({"authority", tr("dfLicAuthority", language), FleetFieldKind::text, false,
                    held ? held->issuingAuthority : std::nullopt, {}, 120});
  std::shared_ptr<DioDriverFileRepository> repository = container->read(driverFileRepositoryProvider);
  const std::string driverId = target.entityId;
  // The captures are copies because the submit runs later, while the form is open. saveLicence
  // takes its arguments by value too, so its coroutine does not lean on this lambda staying alive.
  FleetSubmit submit = [repository, driverId, held](FleetFormResult values) {
    return saveLicence(repository, driverId, held, std::move(values));
  };
  const std::string title = tr("renewPaper", language) + " · " + documentKindLabel(language, "license");
  fw::Task<bool> showing =
      showFleetFormSheet(*context, *container, std::move(fields), std::move(submit), title, tr("renewSave", language));
  const bool saved = co_await std::move(showing);
  co_return saved;
}

// The steps behind openRenewForm. `container` must outlive the whole run, as it is used again
// after the form closes; `context` is not touched once the form has returned.
fw::Task<bool> renew(Gtk::Widget* context, fw::ProviderContainer* container, RenewTarget target,
                     std::optional<RenewItem> item, std::shared_ptr<const bool> gone) {
  try {
    const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
    if (!orgId || orgId->empty()) co_return false;
    // Taken now: the message area and its text outlive the form.
    fw::ui::WindowHost* host = fw::ui::WindowHost::of(*context);
    // The window can close while the form is open, so the raw host pointer is used later only if
    // this token still holds. Without a host the token is default-made and has to test false.
    const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
    const std::string done = tr("renewDone", container->read(localeProvider));
    int window = kDefaultWindow;
    // A caller that passes an item skips this lookup, and its suggestion is worked out with the
    // default window of 30.
    if (!item) {
      fw::Task<Lookup> looking = lookUp(container, orgId, target);
      const Lookup found = co_await std::move(looking);
      if (*gone) co_return false;
      item = found.item;
      window = found.window;
    }
    // A missing paper has no current expiry to count from, so its expiresAt is ignored even if
    // set.
    const std::optional<std::string> current = item && !item->isMissing() ? item->expiresAt : std::nullopt;
    const std::string expiry = midnightIso(suggestedRenewExpiry(current, window, localToday()));
    bool saved = false;
    if (target.isDriverLicence()) {
      fw::Task<bool> renewing = renewLicence(context, container, target, item, expiry, gone);
      saved = co_await std::move(renewing);
    } else {
      fw::Task<bool> creating = showDocumentCreateSheet(*context, *container, *orgId, target.entityType,
                                                        target.entityId, target.documentType,
                                                        item ? item->documentNumber : std::nullopt, expiry, true);
      saved = co_await std::move(creating);
    }
    // A cancelled form ends here, so nothing is invalidated, synchronised or announced.
    if (!saved) co_return false;
    refreshAfterRenewal(*container, target);
    if (hostAlive) {
      host->snackBars().dismiss();
      host->snackBars().showMessage(done);
    }
    co_return true;
  } catch (...) {
    fw::logFailure(kLogPrefix, "the renewal form failed", std::current_exception());
  }
  co_return false;
}

}  // namespace

bool canRenewPaper(fw::Ref& ref, const RenewTarget& target, bool listen) {
  const auto& permission = hasOrgPermissionProvider(target.isDriverLicence() ? "drivers.update" : "maintenance.manage");
  // Watching belongs in a build, which then reruns when the right changes; callbacks outside a
  // build pass listen as false and read once.
  return listen ? ref.watch(permission) : ref.read(permission);
}

void refreshAfterRenewal(fw::ProviderContainer& container, const RenewTarget& target) {
  // Named without an argument, these drop the entries of every organisation or id, whereas the
  // summary below is dropped for the effective organisation only.
  container.invalidate(papersToRenewProvider);
  container.invalidate(fleetAlertFeedProvider);
  container.invalidate(fleetAlertByIdProvider);
  container.invalidate(fleetDocumentsProvider);
  container.invalidate(fleetPapersSummaryProvider(container.read(effectiveOrgIdProvider)));
  // Any target that is not a truck is treated as a driver, so entityId must then be a driver's id.
  if (target.isTruck()) {
    container.invalidate(vehiclePapersProvider(target.entityId));
  } else {
    container.invalidate(driverLicensesProvider(target.entityId));
    container.invalidate(driverDocumentsProvider(target.entityId));
  }
  // Without an engine there is nothing to start. The sync runs detached, so its duration does not
  // hold up the renewal's result.
  if (auto engine = container.read(syncEngineProvider)) fw::spawn(runSync(std::move(engine)), kLogPrefix);
}

// Not a coroutine itself: it connects the flag first and then passes pointers on, so the widget's
// end is noticed from the first suspension onwards.
fw::Task<bool> openRenewForm(Gtk::Widget& context, fw::ProviderContainer& container, RenewTarget target,
                             std::optional<RenewItem> item) {
  // Set when the caller's widget goes, so that nothing opens over a screen that closed
  // during the lookup.
  auto gone = std::make_shared<bool>(false);
  // The signal closure owns its own heap-held shared_ptr, freed by the destroy notify when the
  // handler goes. The flag therefore outlives whichever ends first, the widget or the running
  // renewal.
  g_signal_connect_data(
      context.gobj(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) { **static_cast<std::shared_ptr<bool>*>(flag) = true; }),
      new std::shared_ptr<bool>(gone), +[](gpointer flag, GClosure*) { delete static_cast<std::shared_ptr<bool>*>(flag); },
      GConnectFlags(0));
  return renew(&context, &container, std::move(target), std::move(item), std::move(gone));
}

// The opener captures the container and not the ref, so it may be called after this function
// returns, as long as the container lives.
const fw::Provider<RenewFormOpener> renewFormOpenerProvider([](fw::Ref& ref) {
  fw::ProviderContainer* container = &ref.container();
  return RenewFormOpener([container](Gtk::Widget& context, RenewTarget target) {
    return openRenewForm(context, *container, std::move(target));
  });
});

}  // namespace app
