/*
 * Builds the incidents section of a driver file and sends what is entered there. A rebuild runs
 * build(), which stores the language, the zone and the rights and then lets the paged list fetch
 * its pages; each row comes back through cardOf() and reads those stored values. Recording goes
 * through the form of the base class, confirming and dismissing through verifyFlow(), and both end
 * in a reload from page 1. The writes are free coroutines that own their arguments, so they do not
 * depend on the tab still being there.
 */
#include "features/fleet/driver_incidents_tab.h"

#include <async/lifetime.h>
#include <async/spawn.h>
#include <glibmm/date.h>
#include <state/state.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/lucide.h>

#include <memory>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fleet_row_card.h"
#include "components/fleet_values.h"
#include "components/run_fleet_write.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_incidents_paging.h"
#include "features/fleet/fleet_tone.h"

namespace app {

namespace {

using Repository = std::shared_ptr<DioDriverFileRepository>;

// The form offers the severities in this order. A value added here needs its own case in
// severityKey(), or its choice is labelled with "unknownValue".
constexpr const char* kSeverities[] = {"info", "low", "medium", "high", "critical"};

// Takes the day from the machine's local time, not from the organisation's zone.
Glib::Date localToday() {
  Glib::Date day;
  day.set_time_current();
  return day;
}

// "low", "info" and any value not known here give no colour, which leaves the badge to its default
// look.
std::optional<fw::ui::Color> severityColour(const std::string& severity) {
  if (severity == "critical" || severity == "high") return toneColour(FleetTone::red, true);
  if (severity == "medium") return toneColour(FleetTone::amber, true);
  return std::nullopt;
}

// An unknown status reads as unverified, but cardOf() compares the raw status, so such an incident
// gets the text without the two buttons.
std::string verificationKey(const std::string& status) {
  if (status == "confirmed") return "dfIncConfirmed";
  if (status == "dismissed") return "dfIncDismissed";
  return "dfIncUnverified";
}

// The field names are the keys that recordIncident() reads back, so the two must change together.
// `vehicles` is null until the list has loaded.
std::vector<FleetField> incidentFields(const std::vector<ApiVehicle>* vehicles, const std::string& language) {
  FleetField type{"type", tr("dfIncType", language), FleetFieldKind::text, true, std::nullopt, {}, 80};
  FleetField severity{"severity", tr("dfIncSeverity", language), FleetFieldKind::choice, true, "medium", {}, {}};
  for (const char* value : kSeverities) severity.choices.emplace_back(value, tr(severityKey(value), language));
  FleetField day{
      "occurredAt", tr("dfIncOccurredAt", language), FleetFieldKind::date, true, fleetDayToIso(localToday()), {}, {}};
  FleetField description{
      "description", tr("dfIncDescription", language), FleetFieldKind::multiline, false, std::nullopt, {}, 2000};
  std::vector<FleetField> fields{type, severity, day};
  // Without a loaded, non-empty list the vehicle question is left out rather than shown with no
  // choices. Otherwise it comes between the day and the description.
  if (vehicles && !vehicles->empty()) {
    FleetField vehicle{"vehicle", tr("ffVehicle", language), FleetFieldKind::choice, false, std::nullopt, {}, {}};
    for (const ApiVehicle& v : *vehicles) vehicle.choices.emplace_back(v.id, v.displayName());
    fields.push_back(vehicle);
  }
  fields.push_back(description);
  return fields;
}

// The arguments are taken by value because they must live in the coroutine's frame until the
// request has ended. The fallbacks for severity and day equal the form's own presets.
fw::Task<void> recordIncident(Repository repository, std::string driverId, FleetFormResult values) {
  IncidentDraft draft;
  draft.type = fleetFormValue(values, "type").value_or("");
  draft.severity = fleetFormValue(values, "severity").value_or("medium");
  draft.occurredAt = fleetFormValue(values, "occurredAt").value_or(fleetDayToIso(localToday()));
  draft.description = fleetFormValue(values, "description");
  draft.vehicleId = fleetFormValue(values, "vehicle");
  fw::Task<void> sending = repository->createIncident(driverId, draft);
  co_await std::move(sending);
}

fw::Task<void> verifyIncident(Repository repository, std::string driverId, DriverIncident incident,
                              std::string status) {
  fw::Task<void> sending = repository->setIncidentVerification(driverId, incident, status);
  co_await std::move(sending);
}

// The base class keeps its container, driver id and lifetime private, so this class holds its own.
class IncidentsTab : public DriverPagedList<DriverIncident> {
 public:
  // The base is initialised first and gets a copy of the driver id; only then is the argument
  // moved into the member. The callbacks handed to the base use members that do not exist yet, so
  // they must not run before the constructor's body.
  IncidentsTab(fw::ProviderContainer& container, std::string driverId, std::optional<std::string> orgId)
      : DriverPagedList(
            container, "df-incidents-tab", driverIncidentsProvider, driverId, "dfIncEmpty",
            [this](const DriverIncident& incident) { return cardOf(incident); }, [this] { ref_.rebuild(); }),
        container_(container),
        driverId_(std::move(driverId)),
        orgId_(std::move(orgId)),
        ref_(container, [this] { build(); }) {
    ref_.rebuild();
  }

 private:
  // The stored values must be set before update(), because showing the records leads to cardOf(),
  // which reads them.
  void build() {
    language_ = ref_.watch(localeProvider);
    zone_ = ref_.watch(orgTimezoneProvider);
    canEdit_ = ref_.watch(canEditDriverFileProvider);
    // The vehicles serve only the form, so they are not watched for someone who cannot open it.
    if (canEdit_) vehicles_ = ref_.watch(vehiclesProvider(orgId_));
    setAction(canEdit_, tr("dfIncAdd", language_), fw::ui::lucide::plus, "df-incidents-add", [this] { openForm(); });
    update(ref_);
  }

  // A card has two to four lines: the time and the verification are there for every incident, the
  // vehicle and the description only when set.
  Gtk::Widget* cardOf(const DriverIncident& incident) {
    const std::string key = "df-incident-" + incident.id;
    std::vector<Glib::ustring> lines;
    lines.emplace_back(incident.occurredAt.empty() ? "—" : formatOrgIsolated(incident.occurredAt, zone_, language_));
    if (incident.vehicleLabel) lines.emplace_back(*incident.vehicleLabel);
    if (incident.description) lines.emplace_back(*incident.description);
    lines.emplace_back(tr(verificationKey(incident.verificationStatus), language_));
    std::vector<Gtk::Widget*> actions;
    if (canEdit_ && incident.verificationStatus == "unverified") {
      for (const auto& [status, label, suffix] :
           {std::tuple{"confirmed", "dfIncConfirm", "-confirm"}, std::tuple{"dismissed", "dfIncDismiss", "-dismiss"}}) {
        auto* button = Gtk::make_managed<fw::ui::ActionButton>(tr(label, language_), fw::ui::ActionButton::Kind::text);
        button->set_name(key + suffix);
        // The incident is captured by copy, since the row it came from is replaced when the pages
        // are joined again.
        button->signal_clicked().connect([this, incident, status = std::string(status)] { verify(incident, status); });
        actions.push_back(button);
      }
    }
    auto* card = Gtk::make_managed<FleetRowCard>(incident.incidentType, tr(severityKey(incident.severity), language_),
                                                 severityColour(incident.severity), lines, actions);
    card->set_name(key);
    return card;
  }

  // Hides the base's openForm(), hence the qualified call below. The vehicle pointer is used only
  // while the fields are being built, and `submit` holds the repository and the driver id itself.
  void openForm() {
    const std::vector<ApiVehicle>* vehicles = vehicles_.hasValue() ? &vehicles_.requireValue() : nullptr;
    Repository repository = container_.read(driverFileRepositoryProvider);
    FleetSubmit submit = [repository, driverId = driverId_](FleetFormResult values) {
      return recordIncident(repository, driverId, std::move(values));
    };
    DriverPagedList::openForm(incidentFields(vehicles, language_), std::move(submit), tr("dfIncAdd", language_));
  }

  void verify(const DriverIncident& incident, const std::string& status) {
    Repository repository = container_.read(driverFileRepositoryProvider);
    std::function<fw::Task<void>()> action = [repository, driverId = driverId_, incident, status] {
      return verifyIncident(repository, driverId, incident, status);
    };
    fw::spawn(verifyFlow(this, &container_, lifetime_.token(), std::move(action)), "driver incidents: ");
  }

  // The list shows the server's state afterwards, whatever the outcome.
  static fw::Task<void> verifyFlow(IncidentsTab* self, fw::ProviderContainer* container, fw::LifetimeToken alive,
                                   std::function<fw::Task<void>()> action) {
    // The result is not looked at, so a failed write leads to the same reload as a successful one.
    fw::Task<bool> writing = runFleetWrite(*self, *container, std::move(action));
    co_await std::move(writing);
    // Once the tab has gone `self` must not be touched. The container outlives it, and
    // invalidating there makes a later visit ask for the incidents again.
    if (alive)
      self->reload();
    else
      container->invalidate(driverIncidentsProvider);
  }

  fw::ProviderContainer& container_;
  std::string driverId_;
  std::optional<std::string> orgId_;
  std::string language_;
  std::string zone_;
  bool canEdit_ = false;
  fw::AsyncValue<std::vector<ApiVehicle>> vehicles_ = fw::AsyncValue<std::vector<ApiVehicle>>::loading();
  fw::WidgetRef ref_;
  // Declared last and so destroyed first, before the members that a waiting flow would reach
  // through `self`.
  fw::Lifetime lifetime_;
};

}  // namespace

std::string severityKey(const std::string& severity) {
  if (severity == "info") return "dfSevInfo";
  if (severity == "low") return "dfSevLow";
  if (severity == "medium") return "dfSevMedium";
  if (severity == "high") return "dfSevHigh";
  if (severity == "critical") return "dfSevCritical";
  return "unknownValue";
}

Gtk::Widget& incidentsTab(fw::ProviderContainer& container, std::string driverId, std::optional<std::string> orgId) {
  return *Gtk::make_managed<IncidentsTab>(container, std::move(driverId), std::move(orgId));
}

}  // namespace app
