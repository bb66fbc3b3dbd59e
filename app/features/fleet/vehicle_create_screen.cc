/*
 * Shows the vehicle form and carries a save from the inputs to the new vehicle's page. build()
 * compares what it watches with what is shown: it remakes the form only when the right changes,
 * and the category slot only when its options or its add button change, so typed text survives
 * other updates. save() checks the entries, makes the draft and spawns send(), which touches the
 * screen after its wait only if the lifetime token still holds. Meanwhile busy_ blocks a second
 * save and disables the entries. The category is kept in category_ because its widget can be
 * replaced at any time.
 */
#include "features/fleet/vehicle_create_screen.h"

#include <async/spawn.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <charconv>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/fleet_values.h"
#include "components/ops_app_bar.h"
#include "components/role_locked_view.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/vehicle_file_providers.h"
#include "data/orgs/org_providers.h"
#include "data/vehicle_categories/vehicle_category_providers.h"
#include "features/fleet/driver_file_forms.h"
#include "features/fleet/vehicle_category_form.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr fw::ui::Color kCreateErrorRed = fw::ui::Color::rgb(0xDC3545);

// One input of the form. The key is its place in inputs_, by which validate() and draft() find it,
// so a key changed here must change there too. Without a maxLength no limit is passed on.
struct Row {
  const char* key;
  const char* labelKey;
  FleetFieldKind kind;
  std::optional<int> maxLength;
};

// The text rows above and below the category, in order.
constexpr Row kRowsBefore[] = {{"name", "vcName", FleetFieldKind::text, 120},
                               {"plate", "vcPlate", FleetFieldKind::text, 40},
                               {"code", "vcCode", FleetFieldKind::text, 40}};
constexpr Row kRowsAfter[] = {{"make", "vcMake", FleetFieldKind::text, 80},
                              {"model", "vcModel", FleetFieldKind::text, 80},
                              {"year", "vcYear", FleetFieldKind::number, std::nullopt},
                              {"vin", "vcVin", FleetFieldKind::text, 80},
                              {"fuelType", "vcFuelType", FleetFieldKind::text, 40}};

// Each pair is the value that is sent, then the translation key of its label.
const char* const kOwnerships[][2] = {
    {"owned", "vcOwned"}, {"leased", "vcLeased"}, {"rented", "vcRented"}, {"other", "vcOtherOwnership"}};

// A whole year from 1900 to 2100.
std::optional<std::int64_t> yearOf(const std::string& text) {
  // The number must use up the whole text: "2020" passes, "2020a" stops early, and empty or
  // overflowing text reports an error. 1899 and 2101 fall outside the range. Leading spaces are
  // refused as well, so callers trim first.
  std::int64_t year = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, year);
  if (failure != std::errc() || stop != end || year < 1900 || year > 2100) return std::nullopt;
  return year;
}

// Blank text counts as not given. Other text is returned as typed, so " ab " keeps its spaces.
std::optional<std::string> given(const std::string& text) {
  if (fw::trimmedText(text).empty()) return std::nullopt;
  return text;
}

}  // namespace

// The list is made on the first call and lives until the program ends, so the reference stays
// valid. Its first entry is the one the form preselects.
const std::vector<std::string>& VehicleCreateScreen::units() {
  static const std::vector<std::string> kUnits = {"m³", "t", "kg", "L", "places"};
  return kUnits;
}

// The language is read once and not watched, so the screen keeps its wording for its whole life.
// language_ is declared before bar_ because the bar's title needs it.
VehicleCreateScreen::VehicleCreateScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_(opsAppBar("vehicle-create-bar", tr("vcTitle", language_),
                     OpsAppBarParts{{}, nullptr, nullptr, tr("routeBack", language_)})),
      ref_(container, [this] { build(); }) {
  set_name("vehicle-create-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  body_.show();
  // The first build runs last, when body_, which it fills, is already in place.
  ref_.rebuild();
}

VehicleCreateScreen::~VehicleCreateScreen() = default;

void VehicleCreateScreen::build() {
  // Both values are watched before any return, so a locked screen is still built again when the
  // right arrives.
  const bool allowed = ref_.watch(canCreateVehicleProvider);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  // allowed_ starts unset, so the first run gets in here whatever the right is.
  if (allowed_ != allowed) {
    allowed_ = allowed;
    fw::ui::releaseChildren(body_);
    // The inputs are forgotten with their widgets, and save() reads an empty map as "no form".
    // Resetting what was shown makes a new form get its category slot filled even if the options
    // have not changed.
    inputs_.clear();
    shownOptions_.reset();
    shownAddable_.reset();
    if (!allowed) {
      auto* locked = Gtk::make_managed<RoleLockedView>(container_);
      locked->set_name("vehicle-create-locked");
      body_.pack_start(*locked, Gtk::PACK_EXPAND_WIDGET);
      locked->show();
      return;
    }
    buildForm();
  }
  if (!allowed) return;
  const bool withOrg = orgId_ && !orgId_->empty();
  std::vector<std::pair<std::string, std::string>> options;
  if (withOrg) {
    const fw::AsyncValue<std::vector<VehicleCategory>> categories = ref_.watch(vehicleCategoriesProvider(*orgId_));
    // Until the list has a value, or when no category in it is active, the options stay empty and
    // the slot becomes a free text.
    if (categories.hasValue())
      for (const VehicleCategory& category : categories.requireValue())
        if (category.isActive()) options.emplace_back(category.code, category.label(language_));
  }
  const bool addable = withOrg && ref_.watch(canCreateVehicleCategoryProvider);
  // Stopping here keeps the widget the user may be typing in. On a fresh form shownOptions_ is
  // unset, which differs even from an empty list, so the slot is drawn at least once.
  if (shownOptions_ == options && shownAddable_ == addable) return;
  shownOptions_ = options;
  shownAddable_ = addable;
  showCategory(options, addable);
}

void VehicleCreateScreen::buildForm() {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(16);
  column->set_margin_bottom(32);
  // Makes one input, registers it under its key and adds it to the column. Only "name" is
  // required; the string_view makes this a comparison of text and not of pointers.
  const auto addRow = [this, column](const Row& row) {
    auto* input = Gtk::make_managed<FleetFormInput>(
        fleetFormField(row.key, row.labelKey, language_, row.kind, std::string_view(row.key) == "name", std::nullopt,
                       row.maxLength),
        language_);
    inputs_[row.key] = input;
    column->pack_start(*input, Gtk::PACK_SHRINK);
  };
  for (const Row& row : kRowsBefore) addRow(row);
  // The slot only holds the place between the rows; showCategory() fills it later in the same
  // build().
  categorySlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  column->pack_start(*categorySlot_, Gtk::PACK_SHRINK);
  for (const Row& row : kRowsAfter) addRow(row);

  // The capacity over three fifths of the row, its unit over two.
  auto* capacityRow = Gtk::make_managed<Gtk::Grid>();
  capacityRow->set_column_homogeneous(true);
  capacityRow->set_column_spacing(10);
  auto* capacity = Gtk::make_managed<FleetFormInput>(
      fleetFormField("capacity", "detCapacity", language_, FleetFieldKind::number, false, std::nullopt, std::nullopt),
      language_);
  inputs_["capacity"] = capacity;
  unit_ = Gtk::make_managed<fw::ui::Dropdown>("vc-unit", tr("vcUnit", language_));
  for (const std::string& unit : units()) unit_->addOption(unit, unit);
  // A unit is chosen from the start, so a draft has one even when the capacity is left blank.
  unit_->setSelected(units().front());
  capacityRow->attach(*capacity, 0, 0, 3, 1);
  capacityRow->attach(*unit_, 3, 0, 2, 1);
  column->pack_start(*capacityRow, Gtk::PACK_SHRINK);

  ownership_ = Gtk::make_managed<fw::ui::Dropdown>("vc-ownership", tr("vcOwnership", language_));
  // The dash stands for no choice: its empty value makes draft() leave the ownership unset.
  ownership_->addOption("", "\u2014");
  for (const auto& entry : kOwnerships) ownership_->addOption(entry[0], tr(entry[1], language_));
  ownership_->setSelected("");
  column->pack_start(*ownership_, Gtk::PACK_SHRINK);
  addRow({"color", "vcColor", FleetFieldKind::text, 60});
  addRow({"notes", "dfNotes", FleetFieldKind::multiline, 1000});

  error_.set_name("vc-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  applyFixedStyle(error_, "* { color: " + kCreateErrorRed.css() + "; }");
  // Keeps the show_all() at the end from revealing an empty error line; showError() alone decides
  // when it is seen.
  error_.set_no_show_all(true);
  column->pack_start(error_, Gtk::PACK_SHRINK);
  create_ = Gtk::make_managed<fw::ui::ActionButton>(tr("vcCreate", language_), fw::ui::ActionButton::Kind::filled,
                                                    fw::ui::lucide::plus);
  create_->set_name("vc-create");
  create_->set_size_request(-1, 50);
  create_->signal_clicked().connect([this] { save(); });
  column->pack_start(*create_, Gtk::PACK_SHRINK);
  scroller->add(*column);
  body_.pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  scroller->show_all();
}

void VehicleCreateScreen::showCategory(const std::vector<std::pair<std::string, std::string>>& options, bool addable) {
  fw::ui::releaseChildren(*categorySlot_);
  // Cleared before the new widgets are made, because setBusy() below goes through these pointers
  // and at most one of text and choice is set again.
  categoryText_ = nullptr;
  categoryChoice_ = nullptr;
  categoryAdd_ = nullptr;
  if (options.empty()) {
    // The current category is the initial text, so it survives a change from the list back to free
    // text.
    categoryText_ = Gtk::make_managed<FleetFormInput>(
        fleetFormField("category", "detCategory", language_, FleetFieldKind::text, false, category_, 80), language_);
    categoryText_->signalChanged().connect([this] { category_ = categoryText_->text(); });
    categorySlot_->pack_start(*categoryText_, Gtk::PACK_EXPAND_WIDGET);
  } else {
    categoryChoice_ = Gtk::make_managed<fw::ui::Dropdown>("vc-category", tr("detCategory", language_));
    categoryChoice_->addOption("", tr("w9pCatNone", language_));
    // An empty category matches the "none" entry just added. With "VAN" typed and the codes "BUS"
    // and "TRUCK" listed, this stays false and "VAN" gets an entry of its own; with "VAN" among
    // the codes, that entry is selected instead.
    bool listed = category_.empty();
    for (const auto& [code, label] : options) {
      categoryChoice_->addOption(code, label);
      listed = listed || code == category_;
    }
    // A text typed before the list came stays what is shown and sent, until another
    // entry is chosen.
    if (!listed) categoryChoice_->addOption(category_, category_);
    categoryChoice_->setSelected(category_);
    // Connected after setSelected, so making the initial choice does not run the handler.
    categoryChoice_->signalChanged().connect([this] { category_ = categoryChoice_->selected(); });
    categorySlot_->pack_start(*categoryChoice_, Gtk::PACK_EXPAND_WIDGET);
  }
  if (addable) {
    categoryAdd_ = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::plus, tr("w9pCatAdd", language_));
    categoryAdd_->set_name("vc-category-add");
    categoryAdd_->set_valign(Gtk::ALIGN_CENTER);
    categoryAdd_->signal_clicked().connect(
        [this] { fw::spawn(addCategory(this, orgId_.value_or("")), "vehicle category: "); });
    categorySlot_->pack_start(*categoryAdd_, Gtk::PACK_SHRINK);
  }
  // The options can arrive while a save is under way, and the new widgets must then be disabled
  // like the others.
  setBusy(busy_);
  categorySlot_->show_all();
}

// Nothing of the screen is used after the wait. A new category shows up because
// createVehicleCategory invalidates the list that build() watches.
fw::Task<void> VehicleCreateScreen::addCategory(VehicleCreateScreen* self, std::string orgId) {
  fw::Task<bool> adding = createVehicleCategory(*self, self->container_, std::move(orgId));
  co_await std::move(adding);
}

bool VehicleCreateScreen::validate() {
  // Earlier marks go first, so a corrected entry loses its error. The checks below do not stop at
  // the first failure: all wrong entries are marked at once.
  for (auto& [key, input] : inputs_) input->setError({});
  bool valid = true;
  const auto fail = [&valid](FleetFormInput* input, const char* key, const std::string& language) {
    input->setError(tr(key, language));
    valid = false;
  };
  if (fw::trimmedText(inputs_.at("name")->text()).empty()) fail(inputs_.at("name"), "ffRequired", language_);
  const std::string year = fw::trimmedText(inputs_.at("year")->text());
  // A blank year is accepted, since the year is optional; only text that is there has to be a
  // valid year.
  if (!year.empty() && !yearOf(year)) fail(inputs_.at("year"), "vcYearInvalid", language_);
  const std::string capacity = fw::trimmedText(inputs_.at("capacity")->text());
  if (!capacity.empty()) {
    const std::optional<double> value = fleetNumber(capacity);
    // Zero is allowed: a value of 0 passes, -1 is refused, and so is text that is not a number.
    if (!value || *value < 0) fail(inputs_.at("capacity"), "ffNumberInvalid", language_);
  }
  return valid;
}

// Expects the form to exist, since at() throws on a missing key, and validate() to have passed: a
// bad year or capacity would otherwise be left out of the draft without a word.
VehicleDraft VehicleCreateScreen::draft(const std::string& orgId) const {
  const auto text = [this](const char* key) { return inputs_.at(key)->text(); };
  VehicleDraft draft;
  draft.orgId = orgId;
  draft.name = text("name");
  draft.plate = given(text("plate"));
  draft.code = given(text("code"));
  draft.category = given(category_);
  draft.make = given(text("make"));
  draft.model = given(text("model"));
  const std::string year = fw::trimmedText(text("year"));
  if (!year.empty()) draft.year = yearOf(year);
  draft.vin = given(text("vin"));
  draft.fuelType = given(text("fuelType"));
  const std::string capacity = fw::trimmedText(text("capacity"));
  if (!capacity.empty()) draft.capacityValue = fleetNumber(capacity);
  draft.capacityUnit = unit_->selected();
  if (const std::string owned = ownership_->selected(); !owned.empty()) draft.ownershipType = owned;
  draft.color = given(text("color"));
  draft.notes = given(text("notes"));
  return draft;
}

void VehicleCreateScreen::save() {
  // The map is empty while the screen is locked, so a save then does nothing.
  if (busy_ || inputs_.empty()) return;
  if (!validate()) return;
  // The organisation is read at the moment of saving. Without one the form stays enabled and only
  // the error line appears.
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return showError(tr("emptyOrgs", language_));
  VehicleDraft vehicle = draft(*orgId);
  setBusy(true);
  showError({});
  // The token lets send() find out after its wait whether the screen still exists.
  fw::spawn(send(this, std::move(vehicle), lifetime_.token()), "vehicle create: ");
}

fw::Task<void> VehicleCreateScreen::send(VehicleCreateScreen* self, VehicleDraft draft, fw::LifetimeToken alive) {
  // Taken before the wait because self may be gone after it, while the container outlives the
  // screen. The organisation is copied for the same use, before the draft is moved away.
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = draft.orgId;
  std::shared_ptr<VehicleFileRepository> repository = container->read(vehicleFileRepositoryProvider);
  std::string id;
  std::exception_ptr failure;
  try {
    fw::Task<std::string> creating = repository->createVehicle(std::move(draft));
    id = co_await std::move(creating);
  } catch (...) {
    // The failure is kept for later, so it is logged even if the screen has closed and shown only
    // if it has not.
    failure = std::current_exception();
    logUnlessCancelled("vehicle create: ", "the vehicle was not created", failure);
  }
  // Comes before the check of the token: the vehicle exists now, so the list must be read again
  // even if the user has left.
  if (!failure) container->invalidate(vehiclesProvider(std::optional<std::string>(orgId)));
  // From here on self may be used; above this line, after the wait, it must not be.
  if (!alive) co_return;
  if (failure) {
    self->setBusy(false);
    self->showError(failureText(self->language_, failure, "ffSaveFailed"));
    co_return;
  }
  // The message is shown first because finding the window needs the screen still in it. busy_
  // stays set after a success, so no second save can start before the screen goes.
  if (auto* host = fw::ui::WindowHost::of(*self)) host->snackBars().showMessage(tr("vcCreated", self->language_));
  fw::Router& router = self->router_;
  const std::string page = recordRoute("/vehicles/", id);
  // Only an id that is present but unusable is logged; both cases end in a step back.
  if (page.empty() && !id.empty()) fw::debugLog("vehicle create: ", "the new vehicle's id cannot be a path");
  // The screen goes with the step: nothing of it is touched after.
  if (page.empty()) {
    takeBackStep(*container, router);
  } else {
    router.replace(page);
  }
}

// The pointers are tested because the category widgets come and go: with a free text there is no
// choice, and the add button needs its right.
void VehicleCreateScreen::setBusy(bool busy) {
  busy_ = busy;
  for (auto& [key, input] : inputs_) input->setBusy(busy);
  if (categoryText_) categoryText_->setBusy(busy);
  if (categoryChoice_) categoryChoice_->set_sensitive(!busy);
  if (categoryAdd_) categoryAdd_->set_sensitive(!busy);
  if (unit_) unit_->set_sensitive(!busy);
  if (ownership_) ownership_->set_sensitive(!busy);
  if (create_) create_->set_sensitive(!busy);
}

void VehicleCreateScreen::showError(const std::string& text) {
  // Empty text hides the line, and errorLine() relies on that visibility.
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

}  // namespace app
