/*
 * Builds the inspection, odometer and status history tabs of a vehicle on one shared paging base.
 * Each build watches the locale, time zone, edit right and pages so far, lets the subclass look at
 * the rows, then sets its action and shows the cards. Loading more raises the page count and
 * rebuilds; a saved form goes back to page 1. The forms run as coroutines that may outlive their
 * tab, so each takes a lifetime token and checks it before touching the tab again.
 */
#include <async/lifetime.h>
#include <async/spawn.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/lucide.h>

#include <any>
#include <memory>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/async_list_section.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "components/fleet_values.h"
#include "components/load_more_row.h"
#include "components/show_ops_sheet.h"
#include "components/watch_pages.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/vehicle_file_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/ids.h"
#include "features/fleet/driver_file_forms.h"
#include "features/fleet/file_record_tab.h"
#include "features/fleet/file_rows.h"
#include "features/fleet/overview_labels.h"
#include "features/fleet/vehicle_file_tabs.h"
#include "features/fleet/vehicle_records_inspection_sheet.h"

namespace app {

namespace {

using Repository = std::shared_ptr<VehicleFileRepository>;

constexpr fw::ui::Color kIssueRed = fw::ui::Color::rgb(0xEF4444);
constexpr fw::ui::Color kAllOkGreen = fw::ui::Color::rgb(0x10B981);

// Keyed by page number and vehicle id together, so one family holds the pages of all vehicles.
template <class T>
using PageFamily = fw::FutureProviderFamily<std::vector<T>, VehicleFilePage>;

// A history section: its rows 50 a page, page 1 deciding what shows (loading, locked,
// failed with a retry from page 1, empty), then a row that loads the next page while the
// last one was full. A subclass adds its action and its rows.
template <class T>
class PagedTab : public FileRecordTab<T> {
 public:
  // The callbacks given to the base use members that are initialised only after it. No build
  // starts here: build() calls action(), which is pure virtual until the subclass is under
  // construction.
  PagedTab(fw::ProviderContainer& container, std::string vehicleId, std::optional<std::string> orgId,
           const PageFamily<T>& family, const char* name, const char* emptyKey)
      : FileRecordTab<T>(
            container, name, emptyKey, [this] { reloadPages(); },
            [this](const std::vector<T>& rows) -> Gtk::Widget& { return rowsOf(rows); }),
        container_(container),
        vehicleId_(std::move(vehicleId)),
        orgId_(std::move(orgId)),
        family_(family),
        ref_(container, [this] { build(); }) {}

  // Back to page 1, every page of every vehicle forgotten.
  void reloadPages() {
    // The count is reset before the rebuild, which would otherwise fetch again every page opened
    // so far. With three pages open, a reload asks for page 1 only.
    pages_ = 1;
    container_.invalidate(family_);
    ref_.rebuild();
  }

 protected:
  // The section's action, or none; the rows' card texts.
  virtual Gtk::Widget* action() = 0;
  // The index is the row's place across the loaded pages, so widget names built from it are not
  // tied to a record.
  virtual Gtk::Widget& cardOf(const T& row, std::size_t index) = 0;
  // After the pages were watched, before the list shows them.
  virtual void watched(const PagedRows<T>&) {}

  // Called from the subclass constructor's body, when its overrides and its own fields are in
  // place.
  void start() { ref_.rebuild(); }

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::optional<std::string> orgId_;
  std::string language_;
  std::string zone_;
  bool canEdit_ = false;

 private:
  void build() {
    language_ = ref_.watch(localeProvider);
    zone_ = ref_.watch(orgTimezoneProvider);
    canEdit_ = ref_.watch(canUpdateVehicleProvider);
    // Asks for pages 1 to pages_ through ref_, so a change in a watched page rebuilds the tab.
    paged_ = watchPages<T>(VehicleFileRepository::kPageSize, pages_, [this](int n) {
      return ref_.watch(family_(VehicleFilePage{n, vehicleId_}));
    });
    // Comes before action(), because the status tab's header shows what watched() has just worked
    // out.
    watched(paged_);
    this->setAction(action());
    // Once page 1 has a value, the joined rows are shown as data; until then page 1's own loading
    // or failed state goes through unchanged.
    this->showRecords(paged_.firstPage.hasValue() ? fw::AsyncValue<std::vector<T>>::data(paged_.rows)
                                                  : paged_.firstPage);
  }

  // Runs from showRecords(), so paged_ must already belong to the current build: the row that
  // loads more is made from it.
  Gtk::Widget& rowsOf(const std::vector<T>& rows) {
    std::vector<Gtk::Widget*> cards;
    for (std::size_t i = 0; i < rows.size(); ++i) cards.push_back(&cardOf(rows[i], i));
    return FileRecordTab<T>::pagedRows(container_, cards, paged_, [this] {
      // pages_ is a plain field that nothing watches, so the rebuild has to be asked for.
      ++pages_;
      ref_.rebuild();
    });
  }

  const PageFamily<T>& family_;
  int pages_ = 1;
  PagedRows<T> paged_;

 protected:
  // These two are declared after the base's other fields and so are destroyed before them.
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

std::string badgeCount(int count, const std::string& language) { return pluralText("vfIssues", count, language); }

// The inspection form's sheet; true once an inspection was recorded.
fw::Task<bool> recordInspection(Gtk::Widget* context, fw::ProviderContainer* container, std::string vehicleId) {
  // The sheet is managed, so it belongs to the widget tree it is shown in and not to this
  // coroutine.
  auto* sheet = Gtk::make_managed<InspectionSheet>(*container, std::move(vehicleId));
  fw::Task<std::any> showing = showOpsSheet(*context, *sheet);
  const std::any closedWith = co_await std::move(showing);
  // The pointer form of any_cast gives null, not an exception, when the sheet closed without a
  // bool. That counts as not recorded, just like the false from cancelling.
  const auto* recorded = std::any_cast<bool>(&closedWith);
  co_return recorded&&* recorded;
}

// Lists past inspections and, for users who may edit, offers the form for a new one.
class InspectionsTab : public PagedTab<VehicleInspection> {
 public:
  InspectionsTab(fw::ProviderContainer& container, std::string vehicleId, std::optional<std::string> orgId)
      : PagedTab(container, std::move(vehicleId), std::move(orgId), vehicleInspectionsProvider, "vf-inspections-tab",
                 "vfInspEmpty") {
    start();
  }

 private:
  Gtk::Widget* action() override {
    // Without the right to edit there is no action. canEdit_ is read anew on each build, so the
    // button comes and goes with the right.
    if (!canEdit_) return nullptr;
    auto* action = Gtk::make_managed<FleetTabAction>(tr("vfInspNew", language_), fw::ui::lucide::clipboardList, [this] {
      // The token is taken at the click, while the tab surely exists, and travels with the
      // coroutine.
      fw::spawn(inspect(this, lifetime_.token()), "vehicle inspection: ");
    });
    action->set_name("vf-inspections-new");
    return action;
  }

  Gtk::Widget& cardOf(const VehicleInspection& inspection, std::size_t index) override {
    std::vector<Glib::ustring> lines{historyTime(inspection.inspectionDate, zone_, language_)};
    if (inspection.odometer) lines.emplace_back(kilometresText(*inspection.odometer, language_));
    // Only points marked "issue" get a line, with the note after a dash if there is one. Two
    // issues, one of them with a note, give two warning lines, and points that were not checked
    // add none.
    for (const InspectionItem& item : inspection.items) {
      if (item.result != "issue") continue;
      std::string line = "\u26a0 " + tr(checklistLabelKey(item.checklistItem), language_);
      if (item.notes) line += " \u2014 " + *item.notes;
      lines.emplace_back(line);
    }
    if (inspection.notes) lines.emplace_back(*inspection.notes);
    const int issues = inspection.issueCount();
    // The badge is red with the count from one issue up, and green with the OK text at zero.
    auto* card =
        Gtk::make_managed<FleetRowCard>(tr(inspectionTypeLabelKey(inspection.inspectionType), language_),
                                        issues > 0 ? badgeCount(issues, language_) : tr("vfResOk", language_),
                                        issues > 0 ? kIssueRed : kAllOkGreen, lines, std::vector<Gtk::Widget*>{});
    card->set_name("vf-inspection-" + std::to_string(index));
    return *card;
  }

  // self is read before the wait, when the tab still exists; afterwards only if the token says so.
  static fw::Task<void> inspect(InspectionsTab* self, fw::LifetimeToken alive) {
    fw::Task<bool> recording = recordInspection(self, &self->container_, self->vehicleId_);
    const bool recorded = co_await std::move(recording);
    if (recorded && alive) self->reloadPages();
  }
};

// The reading typed into the form, when it is a number above 0. `idempotencyKey` belongs
// to the opened form: saving again after a failure sends the same key.
fw::Task<void> addReading(Repository repo, std::string vehicleId, FleetFormResult values, std::string invalid,
                          std::string idempotencyKey) {
  // Missing text, text that is no number, 0 and negative values all end in the same failure, which
  // carries the translated message. Unlike the inspection form's optional odometer, a reading of 0
  // is refused here.
  const std::optional<double> reading = fleetNumber(fleetFormValue(values, "value"));
  if (!reading || *reading <= 0) throw ApiFailure(std::nullopt, invalid);
  fw::Task<void> adding = repo->addOdometer(std::move(vehicleId), *reading, std::move(idempotencyKey));
  co_await std::move(adding);
}

// Lists odometer readings, whether typed in or estimated from the GPS, and lets editors add one.
class OdometerTab : public PagedTab<OdometerReading> {
 public:
  OdometerTab(fw::ProviderContainer& container, std::string vehicleId, std::optional<std::string> orgId)
      : PagedTab(container, std::move(vehicleId), std::move(orgId), vehicleOdometerProvider, "vf-odometer-tab",
                 "vfOdoEmpty") {
    start();
  }

 private:
  Gtk::Widget* action() override {
    if (!canEdit_) return nullptr;
    auto* action = Gtk::make_managed<FleetTabAction>(tr("vfOdoAdd", language_), fw::ui::lucide::gauge, [this] {
      Repository repo = container_.read(vehicleFileRepositoryProvider);
      // The lambda only passes copies on to addReading(), whose coroutine then owns its arguments
      // and does not lean on the lambda's captures. The key is made once per click, so reopening
      // the form gives a new one.
      FleetSubmit submit = [repo, vehicleId = vehicleId_, invalid = tr("ffNumberInvalid", language_),
                            key = newUuidV4()](FleetFormResult values) {
        return addReading(repo, vehicleId, std::move(values), invalid, key);
      };
      std::vector<FleetField> fields{
          fleetFormField("value", "vfOdoKm", language_, FleetFieldKind::number, true, std::nullopt, std::nullopt)};
      fw::spawn(formFlow(this, lifetime_.token(), std::move(fields), std::move(submit), tr("vfOdoAdd", language_)),
                "vehicle odometer form: ");
    });
    action->set_name("vf-odometer-add");
    return action;
  }

  Gtk::Widget& cardOf(const OdometerReading& reading, std::size_t index) override {
    // Any source other than "gps_estimate" is labelled as manual.
    auto* card = Gtk::make_managed<FleetRowCard>(
        kilometresText(reading.readingValue, language_),
        tr(reading.source == "gps_estimate" ? "vfOdoGps" : "vfOdoManual", language_), std::nullopt,
        std::vector<Glib::ustring>{historyTime(reading.recordedAt, zone_, language_)}, std::vector<Gtk::Widget*>{});
    card->set_name("vf-reading-" + std::to_string(index));
    return *card;
  }

  // Closing the form without saving leaves the loaded pages as they are.
  static fw::Task<void> formFlow(OdometerTab* self, fw::LifetimeToken alive, std::vector<FleetField> fields,
                                 FleetSubmit submit, std::string title) {
    auto showing = showFleetFormSheet(*self, self->container_, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await showing;
    if (saved && alive) self->reloadPages();
  }
};

// An absent status is sent as an empty string, while an absent reason stays absent.
fw::Task<void> changeStatusOf(Repository repo, std::string vehicleId, FleetFormResult values) {
  fw::Task<void> changing = repo->changeStatus(std::move(vehicleId), fleetFormValue(values, "status").value_or(""),
                                               fleetFormValue(values, "reason"));
  co_await std::move(changing);
}

// Lists status changes under a header with the current status. Unlike the other tabs it has a
// header for every user; only the change button depends on the right to edit.
class StatusTab : public PagedTab<VehicleStatusChange> {
 public:
  StatusTab(fw::ProviderContainer& container, std::string vehicleId, std::optional<std::string> orgId)
      : PagedTab(container, std::move(vehicleId), std::move(orgId), vehicleStatusHistoryProvider, "vf-status-tab",
                 "vfStatusEmpty") {
    start();
  }

 private:
  void watched(const PagedRows<VehicleStatusChange>& paged) override {
    // Cleared on each build, so a status that can no longer be found does not linger from the
    // build before.
    current_.reset();
    if (!paged.rows.empty()) {
      // Takes the first row as the latest change, so it relies on the history coming newest first.
      current_ = paged.rows.front().newStatus;
      return;
    }
    // Reached when there are no rows: an empty history, or a first page still loading or failed.
    // The status then comes from the fleet list, and stays unset if that has no value or lacks the
    // vehicle.
    const fw::AsyncValue<std::vector<ApiVehicle>> vehicles = ref_.watch(vehiclesProvider(orgId_));
    if (!vehicles.hasValue()) return;
    for (const ApiVehicle& vehicle : vehicles.requireValue())
      if (vehicle.id == vehicleId_) current_ = vehicle.operationalStatus;
  }

  Gtk::Widget* action() override {
    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    header->set_name("vf-status-header");
    header->set_margin_start(16);
    header->set_margin_end(16);
    header->set_margin_top(12);
    // An unset status is looked up as an empty string, so the line is there even while the status
    // is unknown.
    auto* text = Gtk::make_managed<Gtk::Label>(tr("detStatus", language_) + ": " +
                                               tr(vehicleStatusLabelKey(current_.value_or("")), language_));
    text->set_name("vf-status-current");
    text->set_xalign(0.0f);
    text->set_line_wrap(true);
    applyFixedStyle(*text, "* { font-weight: 700; }");
    header->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    if (canEdit_) {
      // The handler keeps its own copy of the status, so the form offers the choices that fit the
      // status shown beside the button.
      auto* change = Gtk::make_managed<FleetTabAction>(tr("vfStatusChange", language_), fw::ui::lucide::activity,
                                                       [this, current = current_] { openChange(current); });
      change->set_name("vf-status-change");
      // The header has a top margin already; a second one on the button would push it out of line
      // with the text.
      change->set_margin_top(0);
      header->pack_start(*change, Gtk::PACK_SHRINK);
    }
    header->show_all();
    return header;
  }

  Gtk::Widget& cardOf(const VehicleStatusChange& change, std::size_t index) override {
    std::vector<Glib::ustring> lines{historyTime(change.changedAt, zone_, language_)};
    if (change.reason) lines.emplace_back(*change.reason);
    // The title reads from the old status to the new one; a change without a previous status uses
    // the label for an empty status.
    auto* card =
        Gtk::make_managed<FleetRowCard>(tr(vehicleStatusLabelKey(change.previousStatus.value_or("")), language_) +
                                            " \u2192 " + tr(vehicleStatusLabelKey(change.newStatus), language_),
                                        std::nullopt, std::nullopt, lines, std::vector<Gtk::Widget*>{});
    card->set_name("vf-status-" + std::to_string(index));
    return *card;
  }

  void openChange(std::optional<std::string> current) {
    FleetField status =
        fleetFormField("status", "detStatus", language_, FleetFieldKind::choice, true, std::nullopt, std::nullopt);
    // The choices depend on the current status and may be asked for with none. Each pairs the
    // value to send with its translated label.
    for (const std::string& choice : statusChoices(current))
      status.choices.emplace_back(choice, tr(vehicleStatusLabelKey(choice), language_));
    FleetField reason =
        fleetFormField("reason", "dfReason", language_, FleetFieldKind::multiline, false, std::nullopt, 300);
    Repository repo = container_.read(vehicleFileRepositoryProvider);
    FleetSubmit submit = [repo, vehicleId = vehicleId_](FleetFormResult values) {
      return changeStatusOf(repo, vehicleId, std::move(values));
    };
    fw::spawn(formFlow(this, lifetime_.token(), {status, reason}, std::move(submit), tr("vfStatusChange", language_)),
              "vehicle status form: ");
  }

  // After a change, the history from page 1, and the vehicle's detail and the fleet list
  // that show its status.
  static fw::Task<void> formFlow(StatusTab* self, fw::LifetimeToken alive, std::vector<FleetField> fields,
                                 FleetSubmit submit, std::string title) {
    // Copied before the wait, because the tab and its fields may be gone afterwards.
    fw::ProviderContainer* container = &self->container_;
    const std::string vehicleId = self->vehicleId_;
    const std::optional<std::string> orgId = self->orgId_;
    auto showing = showFleetFormSheet(*self, *container, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await showing;
    if (!saved) co_return;
    // Only the tab's own reload needs the tab. The two invalidations below run even if it was
    // closed, since the status has changed all the same and other screens would go on showing the
    // old one.
    if (alive) self->reloadPages();
    container->invalidate(vehicleDetailProvider(vehicleId));
    container->invalidate(vehiclesProvider(orgId));
  }

  // Set by watched() and read by action() within the same build.
  std::optional<std::string> current_;
};

}  // namespace

// This and the two functions below return a managed widget: the container it is packed into takes
// ownership, so the caller must pack it and not delete it. The provider container must outlive the
// tab, which keeps a reference to it.
Gtk::Widget& vehicleInspectionsTab(fw::ProviderContainer& container, std::string vehicleId,
                                   std::optional<std::string> orgId) {
  return *Gtk::make_managed<InspectionsTab>(container, std::move(vehicleId), std::move(orgId));
}

Gtk::Widget& vehicleOdometerTab(fw::ProviderContainer& container, std::string vehicleId,
                                std::optional<std::string> orgId) {
  return *Gtk::make_managed<OdometerTab>(container, std::move(vehicleId), std::move(orgId));
}

Gtk::Widget& vehicleStatusTab(fw::ProviderContainer& container, std::string vehicleId,
                              std::optional<std::string> orgId) {
  return *Gtk::make_managed<StatusTab>(container, std::move(vehicleId), std::move(orgId));
}

}  // namespace app
