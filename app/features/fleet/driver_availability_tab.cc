/*
 * Lists a driver's availability periods as cards and offers a form to set a new one. The paged
 * base class does the loading and showing, and calls back here for each card. A build stores
 * language and zone first and then updates the base, as the cards are written with both. The
 * form's values become a draft that goes to the repository from a coroutine independent of the
 * tab.
 */
#include "features/fleet/driver_availability_tab.h"

#include <state/state.h>
#include <state/widget_ref.h>
#include <ui/lucide.h>

#include <memory>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fleet_row_card.h"
#include "data/fleet/driver_file_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_incidents_paging.h"

namespace app {

namespace {

using Repository = std::shared_ptr<DioDriverFileRepository>;

// Used both as the values sent to the server and as input to availabilityKey, so a state added
// here also needs its key there, or it is offered as "unknownValue".
constexpr const char* kStates[] = {"available", "assigned", "leave", "unavailable"};

// Only the state is required, and it starts as "available". The keys "status", "endsAt" and
// "reason" must match those read in setPeriod.
std::vector<FleetField> periodFields(const std::string& language) {
  FleetField status{"status", tr("dfAvStatus", language), FleetFieldKind::choice, true, "available", {}, {}};
  for (const char* value : kStates) status.choices.emplace_back(value, tr(availabilityKey(value), language));
  FleetField until{"endsAt", tr("dfAvUntil", language), FleetFieldKind::date, false, std::nullopt, {}, {}};
  FleetField reason{"reason", tr("dfReason", language), FleetFieldKind::multiline, false, std::nullopt, {}, 300};
  return {status, until, reason};
}

// The parameters are taken by value so that they live in the coroutine until the request ends. An
// end day or reason left out stays unset in the draft.
fw::Task<void> setPeriod(Repository repository, std::string driverId, FleetFormResult values) {
  AvailabilityDraft draft;
  draft.status = fleetFormValue(values, "status").value_or("available");
  draft.endsAt = fleetFormValue(values, "endsAt");
  draft.reason = fleetFormValue(values, "reason");
  fw::Task<void> sending = repository->setAvailability(driverId, draft);
  co_await std::move(sending);
}

class AvailabilityTab : public DriverPagedList<AvailabilityEntry> {
 public:
  // The base is initialised first and gets a copy of driverId, so moving the string into driverId_
  // afterwards takes nothing from it. Its callbacks use members that do not exist yet and must not
  // be called during its construction.
  AvailabilityTab(fw::ProviderContainer& container, std::string driverId)
      : DriverPagedList(
            container, "df-availability-tab", driverAvailabilityProvider, driverId, "dfAvEmpty",
            [this](const AvailabilityEntry& period) { return cardOf(period); }, [this] { ref_.rebuild(); }),
        container_(container),
        driverId_(std::move(driverId)),
        ref_(container, [this] { build(); }) {
    ref_.rebuild();
  }

 private:
  void build() {
    language_ = ref_.watch(localeProvider);
    zone_ = ref_.watch(orgTimezoneProvider);
    setAction(ref_.watch(canEditDriverFileProvider), tr("dfAvSet", language_), fw::ui::lucide::plus,
              "df-availability-add", [this] { openForm(); });
    // Must follow the two assignments above, because cardOf reads language_ and zone_.
    update(ref_);
  }

  Gtk::Widget* cardOf(const AvailabilityEntry& period) {
    // A period without start or end reads "— → …". An absent start is an empty string, an absent
    // end an empty optional.
    const std::string starts = period.startsAt.empty() ? "—" : formatOrgIsolated(period.startsAt, zone_, language_);
    const std::string ends = period.endsAt ? formatOrgIsolated(*period.endsAt, zone_, language_) : "…";
    std::vector<Glib::ustring> lines{starts + " → " + ends};
    if (period.reason) lines.emplace_back(*period.reason);
    auto* card = Gtk::make_managed<FleetRowCard>(tr(availabilityKey(period.status), language_), std::nullopt,
                                                 std::nullopt, lines, std::vector<Gtk::Widget*>{});
    card->set_name("df-period-" + period.id);
    return card;
  }

  void openForm() {
    Repository repository = container_.read(driverFileRepositoryProvider);
    FleetSubmit submit = [repository, driverId = driverId_](FleetFormResult values) {
      return setPeriod(repository, driverId, std::move(values));
    };
    // The qualified name is needed: this class's own openForm hides the base's, and an unqualified
    // call would not find the one taking arguments.
    DriverPagedList::openForm(periodFields(language_), std::move(submit), tr("dfAvSet", language_));
  }

  fw::ProviderContainer& container_;
  std::string driverId_;
  std::string language_;
  std::string zone_;
  fw::WidgetRef ref_;
};

}  // namespace

// The match is exact and case-sensitive, so "Leave" gives "unknownValue".
std::string availabilityKey(const std::string& status) {
  if (status == "available") return "dfAvAvailable";
  if (status == "assigned") return "dfAvAssigned";
  if (status == "leave") return "dfAvLeave";
  if (status == "unavailable") return "dfAvUnavailable";
  return "unknownValue";
}

Gtk::Widget& availabilityTab(fw::ProviderContainer& container, std::string driverId) {
  return *Gtk::make_managed<AvailabilityTab>(container, std::move(driverId));
}

}  // namespace app
