/*
 * Builds the vehicle form from a copy of the record and drives it through editing, saving and
 * closing. save() takes the typed texts from input(), checks them and hands the differences to
 * send(), which writes the fields first and the status second, then closes the enclosing modal
 * through finish(). saving_ and asking_ make the dismiss guard refuse while a request or the
 * discard question runs. The coroutines hold a raw pointer to the sheet with a lifetime token, and
 * test the token after each wait before they touch the sheet again.
 */
#include "features/fleet/vehicle_page/vehicle_edit_sheet.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>
#include <ui/entry_filters.h>
#include <ui/icon.h>
#include <ui/modal_layer.h>

#include <algorithm>
#include <any>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/vehicle_type_glyph.h"
#include "data/fleet/fleet_writes.h"
#include "data/fleet/vehicle_type.h"
#include "features/fleet/overview_labels.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "vehicle edit: ";
constexpr const char* kUnits[] = {"m³", "t", "kg", "L", "places"};
constexpr const char* kStatuses[] = {"available",   "assigned",  "operating",
                                     "maintenance", "breakdown", "out_of_service"};

// The units are written as they are, but for the one that is a word.
std::string unitLabel(const std::string& unit, const std::string& language) {
  return unit == "places" ? tr("vehUnitPlaces", language) : unit;
}

// A missing number becomes an empty text, which parses back to none, so an untouched blank field
// does not count as a change.
std::string numberText(const std::optional<double>& value) {
  return value ? vehicle_edit::trimNumber(*value) : std::string();
}

FleetFormInput& area(const char* key, const std::string& label, int maxLength, const std::string& text,
                     const std::string& language) {
  FleetField field;
  field.key = key;
  field.label = label;
  field.kind = FleetFieldKind::multiline;
  field.maxLength = maxLength;
  field.initial = text;
  auto& input = *Gtk::make_managed<FleetFormInput>(field, language);
  input.setText(text);
  return input;
}

}  // namespace

// Members are initialized in the order the header declares them: capacityUnit_ reads record_, and
// unit_, status_ and saveButton_ read language_, so those two must stay declared before them. The
// base class is built earlier still, which is why its title reads the language from the container.
VehicleEditSheet::VehicleEditSheet(fw::ProviderContainer& container, VehicleDetail record)
    : OpsSheet(container, tr("vehEditTitle", container.read(localeProvider)), {}),
      container_(container),
      record_(std::move(record)),
      language_(container.read(localeProvider)),
      writes_(std::make_shared<fw::WidgetRef>(container, [] {})),
      capacityUnit_(record_.capacityUnit.value_or("m³")),
      unit_("veh-capacity-unit", tr("vehFieldCapacityUnit", language_)),
      status_("veh-status", tr("vehFieldStatus", language_)),
      saveButton_(tr("vehSave", language_), fw::ui::ActionButton::Kind::filled) {
  set_name("vehicle-edit-sheet");
  // The modal layer is looked up when the sheet is shown, since the constructor runs before the
  // sheet has been placed in one.
  signal_map().connect([this] { guardClosing(); });
  const VehicleType type = vehicleType(record_);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(vehicleTypeGlyph(type));
  icon.set_name("veh-edit-type-icon");
  titleRow().pack_start(icon, Gtk::PACK_SHRINK);
  titleRow().reorder_child(icon, 0);

  subtitle_.set_name("veh-edit-subtitle");
  subtitle_.set_xalign(0);
  subtitle_.set_line_wrap(true);
  subtitle_.set_text(record_.displayName() + " · " + tr(vehicleTypeLabelKey(type), language_));
  applyFixedStyle(subtitle_, "label { color: #94A3B8; }");
  addChild(subtitle_);

  name_ = &field("veh-name", "vehFieldName", record_.name, 120);
  addChild(*name_);
  plate_ = &field("veh-plate", "vehFieldPlate", record_.plate.value_or(""), 40);
  addChild(*plate_);
  code_ = &field("veh-code", "vehFieldCode", record_.code.value_or(""), 40);
  addChild(*code_);
  category_ = &field("veh-category", "vehFieldCategory", record_.category.value_or(""), 80);
  addChild(*category_);
  make_ = &field("veh-make", "vehFieldMake", record_.make.value_or(""), 80);
  model_ = &field("veh-model", "vehFieldModel", record_.model.value_or(""), 80);
  addChild(pair(*make_, *model_));
  year_ = &field("veh-year", "vehFieldYear", record_.year ? std::to_string(*record_.year) : "", 4);
  year_->entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  year_->entry().setFilter(fw::ui::digitsFilter);
  color_ = &field("veh-color", "vehFieldColor", record_.color.value_or(""), 60);
  addChild(pair(*year_, *color_));
  capacity_ = &field("veh-capacity", "vehFieldCapacity", numberText(record_.capacityValue), 0);
  capacity_->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  capacity_->setHint(tr("vehCapacityHint", language_));
  addChild(*capacity_);
  auto& hint = *Gtk::make_managed<Gtk::Label>(tr("vehCapacityHint", language_));
  hint.set_xalign(0);
  applyFixedStyle(hint, "label { color: #94A3B8; font-size: 11pt; }");
  addChild(hint);

  // The units in their order, then the record's own, then the chosen one, without repeats.
  std::vector<std::string> units(std::begin(kUnits), std::end(kUnits));
  // A stored unit outside the list, say "pallets", becomes a sixth option, so that it can be shown
  // as selected and kept.
  for (const std::string& extra : {record_.capacityUnit.value_or(""), capacityUnit_})
    if (!extra.empty() && std::find(units.begin(), units.end(), extra) == units.end()) units.push_back(extra);
  for (const std::string& unit : units) unit_.addOption(unit, unitLabel(unit, language_));
  // Selected before the handler is connected, so that the preset unit does not set unitChosen_,
  // which changedFields() takes as the user's own choice.
  unit_.setSelected(capacityUnit_);
  unit_.signalChanged().connect([this] {
    const std::string picked = unit_.selected();
    if (picked.empty()) return;  // nothing chosen keeps the unit
    capacityUnit_ = picked;
    unitChosen_ = true;
  });
  addChild(unit_);

  rentalDay_ = &field("veh-rental-day", "vehFieldRentalDayRate", numberText(record_.rentalDayRate), 0);
  rentalVolume_ = &field("veh-rental-volume", "vehFieldRentalVolumeRate", numberText(record_.rentalVolumeRate), 0);
  for (auto* rate : {rentalDay_, rentalVolume_}) rate->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  addChild(pair(*rentalDay_, *rentalVolume_));
  notes_ = &area("notes", tr("vehFieldNotes", language_), 1000, record_.notes.value_or(""), language_);
  addChild(*notes_);

  // A vehicle without a status, or with one this sheet does not list, keeps it as its
  // first choice: left alone, the form sends no change of status.
  const std::string stored = record_.operationalStatus.value_or(kNoStatus);
  if (std::find(std::begin(kStatuses), std::end(kStatuses), stored) == std::end(kStatuses))
    status_.addOption(stored, tr(stored == kNoStatus ? "unknownValue" : vehicleStatusLabelKey(stored), language_));
  for (const char* status : kStatuses) status_.addOption(status, tr(vehicleStatusLabelKey(status), language_));
  // This must come before the handler is connected: refreshReason() uses reason_, which is still
  // null until a few lines below.
  status_.setSelected(stored);
  status_.signalChanged().connect([this] { refreshReason(); });
  addChild(status_);
  reason_ = &area("reason", tr("vehStatusReason", language_), 300, "", language_);
  reason_->set_no_show_all(true);
  addChild(*reason_);

  // Every single-line field hands the focus to the next on Enter.
  const std::vector<fw::ui::TextField*> order = {name_, plate_, code_,     category_,  make_,        model_,
                                                 year_, color_, capacity_, rentalDay_, rentalVolume_};
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    order[i]->entry().signal_activate().connect([next = order[i + 1]] { next->entry().grab_focus(); });

  error_.set_name("veh-edit-error");
  error_.set_xalign(0);
  error_.set_line_wrap(true);
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "label { color: #F87171; }");
  addChild(error_);
  saveButton_.set_name("veh-edit-save");
  saveButton_.signal_clicked().connect([this] { save(); });
  saveRow_.set_halign(Gtk::ALIGN_FILL);
  saveRow_.pack_start(saveButton_, Gtk::PACK_EXPAND_WIDGET);
  saveRow_.pack_start(spinner_, Gtk::PACK_SHRINK);
  // Shown only while saving: the sheet's host shows everything it is given, and a
  // spinner on screen turns for ever.
  spinner_.set_name("veh-edit-saving");
  spinner_.set_no_show_all(true);
  addChild(saveRow_);
  show_all_children();
  refreshReason();
}

// Makes a managed field that belongs to the container it is added to. A maxLength of 0 means no
// limit is set, as for the capacity and the rates.
fw::ui::TextField& VehicleEditSheet::field(const char* key, const char* labelKey, const std::string& text,
                                           int maxLength) {
  auto& input = *Gtk::make_managed<fw::ui::TextField>(key, tr(labelKey, language_));
  if (maxLength > 0) {
    input.setMaxLength(maxLength);
    input.showCounter(false);
  }
  input.setText(text);
  return input;
}

Gtk::Box& VehicleEditSheet::pair(Gtk::Widget& first, Gtk::Widget& second) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row.set_homogeneous(true);
  row.pack_start(first, Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(second, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

// Uses the same comparison that builds the request, so an extra space typed at the end of a text
// does not raise the discard question. A typed reason is not counted by itself, as it goes with a
// status change.
bool VehicleEditSheet::hasChanges() const {
  return !vehicle_edit::changedFields(record_, input()).empty() || statusChanged();
}

void VehicleEditSheet::guardClosing() {
  fw::ui::ModalLayer* layer = enclosingModal(*this);
  if (!layer) return;
  // The guard has to answer at once, but the question takes time: it refuses the closing, and
  // askDiscard() closes the layer later if the user agrees. While a save or a question is running
  // it refuses without asking again.
  layer->setDismissGuard([this] {
    if (saving_ || asking_) return false;
    if (!hasChanges()) return true;
    fw::spawn(askDiscard(this, lifetime_.token()), kLogPrefix);
    return false;
  });
}

fw::Task<void> VehicleEditSheet::askDiscard(VehicleEditSheet* self, fw::LifetimeToken alive) {
  self->asking_ = true;
  const std::string language = self->language_;
  bool discard = false;
  try {
    discard = co_await confirmFleetAction(*self, self->container_, tr("vehEditDiscard", language),
                                          tr("vehEditDiscardTitle", language), tr("vehEditDiscardBody", language));
  } catch (const std::exception& e) {
    // Without a window to ask in, the typed changes stay.
    fw::debugLog(kLogPrefix, std::string("could not ask before closing: ") + e.what());
  }
  if (!alive) co_return;
  // Cleared after a refusal or a failed question too, since the guard blocks closing as long as it
  // is set.
  self->asking_ = false;
  if (!discard) co_return;
  // Passes no result, which showVehicleEditSheet() treats as nothing saved.
  if (auto* layer = enclosingModal(*self)) layer->close();
}

// Texts are handed on untrimmed; the vehicle_edit functions trim and parse them. The unit comes
// from capacityUnit_ and not from the dropdown, because an empty selection there leaves the last
// unit in force.
vehicle_edit::Input VehicleEditSheet::input() const {
  vehicle_edit::Input in;
  in.name = name_->text();
  in.plate = plate_->text();
  in.code = code_->text();
  in.category = category_->text();
  in.make = make_->text();
  in.model = model_->text();
  in.year = year_->text();
  in.color = color_->text();
  in.capacity = capacity_->text();
  in.rentalDay = rentalDay_->text();
  in.rentalVolume = rentalVolume_->text();
  in.notes = notes_->text();
  in.capacityUnit = capacityUnit_;
  in.unitChosen = unitChosen_;
  return in;
}

// The placeholder and an empty selection both give none. On a vehicle without a status the
// placeholder thus equals the record, so statusChanged() is false until a real status is picked.
std::optional<std::string> VehicleEditSheet::chosenStatus() const {
  const std::string picked = status_.selected();
  if (picked.empty() || picked == kNoStatus) return std::nullopt;
  return picked;
}

// Both tests are needed: with a stored status and nothing selected, statusChanged() holds though
// there is no status to send.
void VehicleEditSheet::refreshReason() { reason_->set_visible(statusChanged() && chosenStatus().has_value()); }

void VehicleEditSheet::setSaving(bool saving) {
  saving_ = saving;
  for (Gtk::Widget* w :
       std::initializer_list<Gtk::Widget*>{name_, plate_, code_, category_, make_, model_, year_, color_, capacity_,
                                           rentalDay_, rentalVolume_, &unit_, &status_})
    w->set_sensitive(!saving);
  notes_->setBusy(saving);
  reason_->setBusy(saving);
  closeButton().set_sensitive(!saving);
  saveButton_.set_sensitive(!saving);
  saveButton_.set_visible(!saving);
  spinner_.set_visible(saving);
  if (saving)
    spinner_.start();
  else
    spinner_.stop();
}

void VehicleEditSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

// Runs on the button and can be called from outside, so a second call during a save returns at
// once. The checks come before any request, and the first failed one is shown as a translated
// line.
void VehicleEditSheet::save() {
  if (saving_) return;
  const vehicle_edit::Input in = input();
  if (const auto error = vehicle_edit::checkError(in)) return showError(tr(*error, language_));
  showError({});
  std::optional<std::string> status;
  std::optional<std::string> reason;
  if (statusChanged() && chosenStatus()) {
    status = chosenStatus();
    const std::string typed = fw::trimmedText(reason_->text());
    if (!typed.empty()) reason = typed;
  }
  setSaving(true);
  fw::spawn(send(this, vehicle_edit::changedFields(record_, in), status, reason, lifetime_.token()), kLogPrefix);
}

// Takes its data by value and shares ownership of writes_, so that a request under way does not
// depend on the sheet's life.
fw::Task<void> VehicleEditSheet::send(VehicleEditSheet* self, fw::Json changes, std::optional<std::string> status,
                                      std::optional<std::string> reason, fw::LifetimeToken alive) {
  std::shared_ptr<fw::WidgetRef> ref = self->writes_;
  const std::string id = self->record_.id;
  const bool statusChange = self->statusChanged();
  // Carried over from earlier tries: if the fields were stored and then the status failed, a later
  // try with nothing left to send still closes with true.
  bool fieldsSaved = self->fieldsSaved_;
  std::exception_ptr failure;
  try {
    if (!changes.empty()) {
      fw::Task<VehicleDetail> updating = updateVehicle(*ref, id, changes);
      co_await std::move(updating);
      fieldsSaved = true;
      if (alive) self->fieldsSaved_ = true;
    }
    if (!alive) co_return;
    if (status) {
      fw::Task<void> setting = setVehicleStatus(*ref, id, reason, *status);
      co_await std::move(setting);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Logged before the lifetime test, so a failure reaches the log even when there is no sheet left
  // to show it on.
  if (failure) logUnlessCancelled(kLogPrefix, "the vehicle was not saved", failure);
  if (!alive) co_return;
  if (failure) {
    self->setSaving(false);
    // With fields stored and a status change asked for, the line is vehStatusFailed; otherwise it
    // is made from the error, with the errLoad text handed in beside it.
    self->showError(fieldsSaved && statusChange ? tr("vehStatusFailed", self->language_)
                                                : apiErrorMessage(failure, tr("errLoad", self->language_)));
    co_return;
  }
  self->finish(!changes.empty() || statusChange ? true : fieldsSaved);
}

// The result must be a plain bool inside the std::any: showVehicleEditSheet() reads it with
// any_cast<bool>, and another type would count as not saved.
void VehicleEditSheet::finish(bool saved) {
  if (auto* layer = enclosingModal(*this)) layer->close(std::any(saved));
}

}  // namespace app
