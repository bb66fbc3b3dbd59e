/*
 * Shows a driver's vehicle assignments as cards and lets a permitted user add one or end an active
 * one. The tab's build reads language, zone, organisation and permission into members first, and
 * the cards and forms are then made from those members. Adding and ending run as coroutines that
 * copy what they need, because the tab can be destroyed while a sheet or question is open. Both
 * finish by invalidating the same group of providers. The functions after the tab turn records
 * into texts and form values into a draft, without touching any widget.
 */
#include "features/fleet/driver_assignments_tab.h"

#include <async/lifetime.h>
#include <async/spawn.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/lucide.h>

#include <memory>
#include <optional>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/async_list_section.h"
#include "components/confirm_fleet_action.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "components/run_fleet_write.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_label.h"
#include "data/local/store_time.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/file_record_tab.h"
#include "features/fleet/file_rows.h"

namespace app {

namespace {

using Repository = std::shared_ptr<DioDriverFileRepository>;

// The first entry with the key wins. A key that is present with an empty value gives an empty
// string, and only a missing key gives nullopt.
std::optional<std::string> fieldValue(const FleetFormResult& values, std::string_view key) {
  for (const auto& [name, value] : values)
    if (name == key) return value;
  return std::nullopt;
}

// A pairing shows up in the driver's assignments and in the organisation's driver and vehicle
// lists, so all three are dropped together. The organisation id is wrapped in an optional just as
// in build, so that the vehicle list named here is the one the tab watches.
void reloadPairings(fw::ProviderContainer* container, const std::string& driverId, const std::string& orgId) {
  container->invalidate(driverAssignmentsProvider(driverId));
  container->invalidate(driversProvider(std::optional<std::string>(orgId)));
  container->invalidate(vehiclesProvider(std::optional<std::string>(orgId)));
}

class AssignmentsTab : public FileRecordTab<DriverAssignment> {
 public:
  // Both callbacks go to the base before container_ and driverId_ are initialised. Capturing this
  // is fine, but the base must not call them from its own constructor.
  AssignmentsTab(fw::ProviderContainer& container, std::string driverId)
      : FileRecordTab(
            container, "df-assignments-tab", "dfAsgEmpty",
            [this] { container_.invalidate(driverAssignmentsProvider(driverId_)); },
            [this](const std::vector<DriverAssignment>& rows) -> Gtk::Widget& { return rowsOf(rows); }),
        container_(container),
        driverId_(std::move(driverId)),
        ref_(container, [this] { build(); }) {
    // The first build runs from the body because it writes members and may create cards; by now
    // every member, lifetime_ included, is constructed.
    ref_.rebuild();
  }

 private:
  void build() {
    language_ = ref_.watch(localeProvider);
    zone_ = ref_.watch(orgTimezoneProvider);
    // No effective organisation becomes an empty string, which assign() takes as the sign not to
    // open the form.
    orgId_ = ref_.watch(effectiveOrgIdProvider).value_or("");
    manage_ = ref_.watch(canManageAssignmentsProvider);
    // Emptied on each build, so that vehicles from an earlier organisation or permission do not
    // stay in the form's choices.
    vehicles_.clear();
    if (manage_) {
      // Loaded now, so that the form has them when it opens.
      const auto loaded = ref_.watch(vehiclesProvider(std::optional<std::string>(orgId_)));
      // Without a value the list stays empty, and a form opened at that moment has no vehicle to
      // choose.
      if (loaded.hasValue()) vehicles_ = *loaded.valueOrNull();
    }
    setAction(manage_, tr("dfAsgAdd", language_), fw::ui::lucide::truck, "df-assignments-add", [this] { assign(); });
    // Comes last, since rowsOf reads language_, zone_ and manage_ while it makes the cards.
    showRecords(ref_.watch(driverAssignmentsProvider(driverId_)));
  }

  Gtk::Widget& rowsOf(const std::vector<DriverAssignment>& assignments) {
    std::vector<Gtk::Widget*> cards;
    for (const DriverAssignment& assignment : assignments) {
      const std::string key = "df-assignment-" + assignment.id;
      const RecordRowTexts texts = assignmentRowTexts(assignment, zone_, language_);
      std::vector<Gtk::Widget*> actions;
      if (manage_ && assignment.status == "active") {
        auto* end =
            Gtk::make_managed<fw::ui::ActionButton>(tr("dfAsgEnd", language_), fw::ui::ActionButton::Kind::text);
        end->set_name(key + "-end");
        // The id is copied into the handler because the assignment is only a reference into the
        // list being drawn, and a click comes long after this loop.
        end->signal_clicked().connect([this, id = assignment.id] { askToEnd(id); });
        actions.push_back(end);
      }
      std::optional<Glib::ustring> chip;
      // The texts are std::string and the card takes Glib::ustring, hence the conversion here and
      // for the lines below.
      if (texts.chip) chip = *texts.chip;
      std::vector<Glib::ustring> lines(texts.lines.begin(), texts.lines.end());
      auto* card = Gtk::make_managed<FleetRowCard>(texts.title, chip, texts.chipColour, lines, actions);
      card->set_name(key);
      cards.push_back(card);
    }
    return fileRows(cards);
  }

  void askToEnd(std::string assignmentId) {
    fw::spawn(endFlow(&container_, this, lifetime_.token(), container_.read(driverFileRepositoryProvider), driverId_,
                      orgId_, std::move(assignmentId), language_),
              "driver assignment end: ");
  }

  // Everything the submit function needs is captured by value and not through this, so it does not
  // depend on the tab still being there. The start time is read inside it, which makes an
  // assignment begin when the form is sent, not when it was opened.
  void assign() {
    if (orgId_.empty()) return;
    Repository repo = container_.read(driverFileRepositoryProvider);
    FleetSubmit submit = [repo, orgId = orgId_, driverId = driverId_](FleetFormResult values) {
      return repo->createAssignment(assignmentDraftOf(values, orgId, driverId, isoUtcText(storeNowMs())));
    };
    fw::spawn(assignFlow(&container_, this, assignmentFormFields(vehicles_, language_), std::move(submit),
                         tr("dfAsgAdd", language_), driverId_, orgId_),
              "driver assignment: ");
  }

  // Static, with its strings taken by value, so that after the wait it touches only its own copies
  // and the container, never the tab. A sheet closed without saving reloads nothing.
  static fw::Task<void> assignFlow(fw::ProviderContainer* container, Gtk::Widget* context,
                                   std::vector<FleetField> fields, FleetSubmit submit, std::string title,
                                   std::string driverId, std::string orgId) {
    auto showing = showFleetFormSheet(*context, *container, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await showing;
    if (saved) reloadPairings(container, driverId, orgId);
  }

  // Nothing is sent when the section went while the question was up; once sent, the
  // lists reload whatever the outcome.
  static fw::Task<void> endFlow(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                Repository repo, std::string driverId, std::string orgId, std::string assignmentId,
                                std::string language) {
    auto asking = confirmFleetAction(*context, *container, tr("dfAsgEnd", language), tr("dfAsgEndConfirm", language));
    const bool confirmed = co_await asking;
    // The token is tested before context is used again below, since context points to the tab and
    // may dangle once the question has been answered.
    if (!confirmed || !fileSectionShown(alive, context)) co_return;
    // The action holds its own reference to the repository and its own id, so it can run without
    // the tab.
    std::function<fw::Task<void>()> action = [repo, assignmentId] { return repo->endAssignment(assignmentId); };
    auto writing = runFleetWrite(*context, *container, std::move(action));
    co_await writing;
    reloadPairings(container, driverId, orgId);
  }

  fw::ProviderContainer& container_;
  std::string driverId_;
  std::string language_;
  std::string zone_;
  std::string orgId_;
  bool manage_ = false;
  std::vector<ApiVehicle> vehicles_;
  // Declared after the members that build fills, so they exist before it can run and outlive it on
  // destruction.
  fw::WidgetRef ref_;
  // Declared last and so destroyed first, before the members that the waiting coroutines would
  // otherwise reach.
  fw::Lifetime lifetime_;
};

}  // namespace

// An ended secondary assignment without a vehicle label, start or end gives the vehicle id as
// title, the ended chip without a colour, and the lines "secondary" (translated) and "— → …".
RecordRowTexts assignmentRowTexts(const DriverAssignment& assignment, std::string_view zone,
                                  std::string_view language) {
  RecordRowTexts texts;
  texts.title = assignment.vehicleLabel ? *assignment.vehicleLabel : assignment.vehicleId;
  if (assignment.status == "active") {
    texts.chip = tr("dfAsgActive", language);
    texts.chipColour = kAssignmentActiveGreen;
  } else if (assignment.status == "ended") {
    texts.chip = tr("dfAsgEnded", language);
  } else if (assignment.status == "cancelled") {
    texts.chip = tr("dfAsgCancelled", language);
  } else {
    // A status this code does not know still gets a chip, so the row stays readable when the
    // server sends a new one.
    texts.chip = tr("unknownValue", language);
  }
  // Any type other than "secondary" is shown as primary.
  texts.lines.push_back(tr(assignment.assignmentType == "secondary" ? "dfAsgSecondary" : "dfAsgPrimary", language));
  // A missing start is an empty string while a missing end is an empty optional, so the two are
  // tested differently.
  const std::string start =
      assignment.startsAt.empty() ? std::string("\u2014") : formatOrg(assignment.startsAt, zone, language);
  const std::string end = assignment.endsAt ? formatOrg(*assignment.endsAt, zone, language) : std::string("\u2026");
  texts.lines.push_back(start + " \u2192 " + end);
  if (assignment.notes) texts.lines.push_back(*assignment.notes);
  return texts;
}

// The keys "vehicle", "type" and "notes" are the ones assignmentDraftOf looks up; renaming one
// here without the other would silently give the draft its fallback value. Each choice pairs the
// value to send with the text to show.
std::vector<FleetField> assignmentFormFields(const std::vector<ApiVehicle>& vehicles, std::string_view language) {
  FleetField vehicle;
  vehicle.key = "vehicle";
  vehicle.label = tr("ffVehicle", language);
  vehicle.kind = FleetFieldKind::choice;
  vehicle.required = true;
  for (const ApiVehicle& v : vehicles)
    vehicle.choices.emplace_back(
        v.id, truckLabel(std::optional<std::string>(v.name), std::optional<std::string>(v.plate), v.id));

  FleetField type;
  type.key = "type";
  type.label = tr("dfAsgType", language);
  type.kind = FleetFieldKind::choice;
  type.required = true;
  // The required kind starts out answered, so the user only has to pick a vehicle.
  type.initial = "primary";
  type.choices = {{"primary", tr("dfAsgPrimary", language)}, {"secondary", tr("dfAsgSecondary", language)}};

  FleetField notes;
  notes.key = "notes";
  notes.label = tr("dfNotes", language);
  notes.kind = FleetFieldKind::multiline;
  notes.maxLength = 500;
  return {vehicle, type, notes};
}

// A missing vehicle becomes an empty id and a missing type "primary", while missing notes stay
// unset. Organisation, driver and start time come from the caller because the form does not ask
// for them.
AssignmentDraft assignmentDraftOf(const FleetFormResult& values, std::string orgId, std::string driverId,
                                  std::string startsAt) {
  AssignmentDraft draft;
  draft.orgId = std::move(orgId);
  draft.driverId = std::move(driverId);
  draft.vehicleId = fieldValue(values, "vehicle").value_or("");
  draft.startsAt = std::move(startsAt);
  draft.assignmentType = fieldValue(values, "type").value_or("primary");
  draft.notes = fieldValue(values, "notes");
  return draft;
}

Gtk::Widget& assignmentsTab(fw::ProviderContainer& container, std::string driverId) {
  // A managed widget belongs to the GTK container it is added to, so the caller must add it to one
  // and must not delete it.
  return *Gtk::make_managed<AssignmentsTab>(container, std::move(driverId));
}

}  // namespace app
