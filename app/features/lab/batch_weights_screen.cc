/*
 * Draws the batch weights screen from watched providers and sends the typed weights to the lab
 * API. build() chooses between the picker and one trip's record. showRecord() makes new widgets
 * each time but packs the long-lived fields of rows_ into them, so build() must first take those
 * fields out of the old view. save() checks the fields, sets saving_ and starts the saving()
 * coroutine, which invalidates the record on success so that it loads again. signature_ decides
 * whether a loaded record may overwrite what has been typed.
 */
#include "features/lab/batch_weights_screen.h"

#include <async/spawn.h>
#include <glibmm/markup.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <charconv>
#include <exception>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/qc_held_badge.h"
#include "components/qc_time_limit_chip.h"
#include "components/trip_quality_chips.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_providers.h"
#include "features/lab/lab_bench_texts.h"
#include "features/lab/lab_card.h"
#include "features/lab/qc_conformity_chip.h"
#include "features/lab/qc_load_failed_view.h"
#include "features/lab/snack_messenger.h"
#include "features/lab/time_limit_card.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "batch weights: ";
constexpr const char* kRoute = "/production/batch";

// Only the height scrolls. With the horizontal policy at NEVER, the content's own minimum width
// becomes that of the scroller.
Gtk::Widget& scrolled(const std::string& name, Gtk::Widget& content) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name(name);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(content);
  return scroller;
}

Gtk::Label& heading(const std::string& name, const std::string& text) {
  auto& label = labText(text, "font-weight: 800; font-size: 13px; opacity: 0.8;");
  label.set_name(name);
  label.set_margin_top(8);
  return label;
}

// A number as its shortest exact decimal form, whatever the process locale.
std::string exact(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the error code needs no test. to_chars writes no terminating zero, hence the string is cut at
  // written.ptr.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// What fills the fields: the trip, how many actual weights, and each quantity in order.
std::string signatureOf(const BatchRecord& record) {
  // Trip "t1" with the weights 350 and 12.5 gives "t1|2|350|12.5". The exact form is used because
  // 12.501 and 12.502 would look alike with two decimals. Theoretical quantities are left out, so
  // a changed recipe quantity alone does not overwrite the typing.
  std::string signature = record.tripId + "|" + std::to_string(record.actualWeights.size());
  for (const ActualWeight& weight : record.actualWeights) signature += "|" + exact(weight.actualQuantity);
  return signature;
}

// A quantity written into its field: without decimals when whole, else with two.
std::string fieldText(double quantity) { return qcNum(quantity, 2); }

// The trip's status, recipe and volume line of the header.
std::string headerLine(const BatchRecord& record, const std::string& language) {
  std::optional<std::string> volume;
  if (record.volumeM3) volume = qcMeasure(record.volumeM3, "m³", language);
  std::optional<std::string> version;
  if (record.recipe.dosageVersion)
    version = qcFill("qcRecipeVersion", language, {{"n", std::to_string(*record.recipe.dosageVersion)}});
  return dotJoined(
      {record.recipe.code, record.recipe.strengthClass, volume, version, tr("clientTrip_" + record.status, language)});
}

// A weight typed by the plant: none for an empty field; a refusal for anything but a
// number of zero or more.
struct TypedWeight {
  std::optional<double> value;
  bool refused = false;
};

// There are three outcomes: blank text gives neither value nor refusal, "0" gives the value 0 and
// counts as an entry, and "-1" or text that qcParse cannot read gives a refusal without a value.
TypedWeight typedWeight(const std::string& text) {
  if (fw::trimmedText(text).empty()) return {};
  const std::optional<double> value = qcParse(text);
  if (!value || *value < 0) return {std::nullopt, true};
  return {value, false};
}

}  // namespace

// The texts are read once here, before anything can be watched. build() sets the title again in
// the language it watches.
BatchWeightsScreen::BatchWeightsScreen(fw::ProviderContainer& container, fw::Router& router, std::string tripId)
    : RecordDetailFrame(
          container, router, "qc-batch-screen",
          *Gtk::make_managed<fw::ui::AppBar>("qc-batch-bar", tr("qcBatchWeights", container.read(localeProvider)),
                                             tr("routeBack", container.read(localeProvider)))),
      tripId_(std::move(tripId)) {
  // Belongs in this body: by now rows_ and the other members exist, and a virtual call to build()
  // reaches this class. Neither holds while the base class is being constructed.
  start();
}

// rows_ is destroyed before the base class and the view it holds, so the fields leave their boxes
// while both sides still exist.
BatchWeightsScreen::~BatchWeightsScreen() { detachFields(); }

// Uses find() because rows_[label] would add a row without a field for an unknown label. The
// screen keeps ownership of the field it returns.
fw::ui::TextField* BatchWeightsScreen::actualField(const std::string& label) {
  const auto found = rows_.find(label);
  return found == rows_.end() ? nullptr : found->second.field.get();
}

// Readies the rows for the loss of the current view. The deviation labels belong to that view, so
// their pointers are cleared and showDeviation() does nothing until showRecord() sets new ones.
// Removing a field only unparents it: the unique_ptr in its row keeps it alive with its text.
void BatchWeightsScreen::detachFields() {
  for (auto& [label, row] : rows_) {
    row.deviation = nullptr;
    if (Gtk::Container* parent = row.field->get_parent()) parent->remove(*row.field);
  }
}

void BatchWeightsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("qcBatchWeights", language));
  // Must run before any branch below replaces the view. A GTK widget has one parent at a time, so
  // a field still sitting in the old box could not be packed into the new one.
  detachFields();
  if (tripId_.empty()) return showPicker(language);
  // The second permission is watched only while the first is missing. Losing the first causes a
  // rebuild, and that rebuild then watches the second.
  const bool mayEdit =
      ref_.watch(hasOrgPermissionProvider("deliveries.load")) || ref_.watch(hasOrgPermissionProvider("plant.manage"));
  const auto record = ref_.watch(batchRecordProvider(tripId_));
  const std::string title = tr("qcBatchWeights", language);
  const BatchRecord* shown = recordToShow<BatchRecord>(
      record, title, [&title](const BatchRecord&) { return title; },
      [this, &language]() -> Gtk::Widget& {
        fw::debugLog(kLogPrefix, "the batch record did not load");
        return *Gtk::make_managed<QcLoadFailedView>(language,
                                                    [this] { container_.invalidate(batchRecordProvider(tripId_)); });
      },
      LaterFailure::replacesRecord);
  // A null pointer means there is no record to draw at present. The rows then stay detached but
  // keep their text for the next record.
  if (shown) showRecord(*shown, mayEdit, language);
}

void BatchWeightsScreen::showPicker(const std::string& language) {
  // The day is fixed for this build and copied into the retry, so a retry pressed after midnight
  // still asks for the day that failed to load.
  const std::string day = labToday();
  const auto board = ref_.watch(productionDayProvider(day));
  // An error counts only when no new load is running. During a retry the code goes on to the
  // earlier trips if there are some, else to the loading view.
  if (board.hasError() && !board.isLoading()) {
    fw::debugLog(kLogPrefix, "the day's trips did not load");
    return body_.display(*Gtk::make_managed<QcLoadFailedView>(
        language, [this, day] { container_.invalidate(productionDayProvider(day)); }));
  }
  if (!board.hasValue()) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  auto& column = labColumn();
  // Counts the trips listed, not the trips of the day. A day with one planned and one cancelled
  // trip leaves it at 0 and gets the empty view, just like a day without trips.
  int shown = 0;
  for (const BoardTrip& trip : board.requireValue().trips) {
    if (trip.status == "planned" || trip.status == "cancelled") continue;
    ++shown;
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& title = labText(loadTitle(trip.deliveryNoteNumber, trip.tripNumber, language), "font-weight: 800;");
    title.set_name("qc-batch-trip-" + trip.id + "-title");
    texts.pack_start(title, Gtk::PACK_SHRINK);
    // An empty mix code becomes an absent part, so that dotJoined is not handed an empty string as
    // if it were text.
    const std::optional<std::string> mix = trip.mixCode.empty() ? std::nullopt : std::optional(trip.mixCode);
    auto& line = labText(dotJoined({mix, volumeText(trip.volumeM3, language), trip.vehicleName}), "font-size: 12px;");
    line.set_name("qc-batch-trip-" + trip.id + "-line");
    texts.pack_start(line, Gtk::PACK_SHRINK);
    texts.pack_start(*Gtk::make_managed<TripQualityChips>(trip, language), Gtk::PACK_SHRINK);
    auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    content.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
    chevron.set_valign(Gtk::ALIGN_CENTER);
    content.pack_end(chevron, Gtk::PACK_SHRINK);
    auto& button = *Gtk::make_managed<Gtk::Button>();
    button.set_name("qc-batch-trip-" + trip.id);
    button.set_relief(Gtk::RELIEF_NONE);
    button.add(content);
    applyFixedStyle(button,
                    "button { border-radius: 12px; padding: 12px; background-image: none; "
                    "background-color: rgba(255,255,255,0.05); }");
    // The click comes long after this loop, when the trip reference may be gone, so the handler
    // keeps its own copy of the id. The id is encoded for the query, since a character such as "&"
    // would otherwise end the value early.
    const std::string id = trip.id;
    button.signal_clicked().connect(
        [this, id] { router_.push(std::string(kRoute) + "?trip=" + fw::encodeQueryComponent(id)); });
    column.pack_start(button, Gtk::PACK_SHRINK);
  }
  if (shown == 0) {
    column.set_valign(Gtk::ALIGN_CENTER);
    column.pack_start(labEmptyView(tr("qcNoBatchedTrips", language), std::nullopt), Gtk::PACK_SHRINK);
  }
  body_.display(scrolled("qc-batch-picker", column));
}

// Finds the row of a label or makes it with its field on first use. Inserting into a std::map does
// not move its other elements, so a reference returned here stays valid while further rows are
// added.
BatchWeightsScreen::WeightRow& BatchWeightsScreen::row(const std::string& label) {
  WeightRow& row = rows_[label];
  if (!row.field) {
    row.field = std::make_unique<fw::ui::TextField>("qc-actual-" + label, "");
    row.field->set_name("qc-actual-" + label);
    row.field->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    // The handler looks the row up by its label. at() finds it because rows are added to rows_ but
    // not erased from it.
    row.field->signalChanged().connect([this, label] { showDeviation(rows_.at(label)); });
  }
  return row;
}

// Writes the record's weights into the fields, but only when the signature has changed. The first
// record always fills them, as signature_ is still empty. A reload with the same weights returns
// at once and leaves the typing alone. After a save that changed a weight, the reloaded record has
// a new signature, so the fields are rewritten from the stored values: a typed "12.5" then reads
// "12.50".
void BatchWeightsScreen::fill(const BatchRecord& record) {
  const std::string signature = signatureOf(record);
  if (signature_ == signature) return;
  signature_ = signature;
  for (const TheoreticalWeight& weight : record.theoreticalWeights) {
    // Stays empty when no actual weight has this label, which clears text left from an earlier
    // record. With two actual weights of one label the first one counts.
    std::string text;
    for (const ActualWeight& actual : record.actualWeights)
      if (actual.label == weight.label) {
        text = fieldText(actual.actualQuantity);
        break;
      }
    // If this raises the change signal, showDeviation() finds no label yet and returns.
    // showRecord() draws the deviation later, once the line exists.
    row(weight.label).field->setText(text);
  }
}

// Redraws one line's deviation from the text in its field, both on typing and when the view is
// built. Without a label in the view there is nothing to do, and without a computable deviation
// the label is blanked so that no old figure stays behind.
void BatchWeightsScreen::showDeviation(WeightRow& row) {
  if (!row.deviation) return;
  const std::optional<double> deviation = batchDeviationPct(row.theoretical, qcParse(row.field->text().raw()));
  if (!deviation) return row.deviation->set_text("");
  // set_markup parses its argument, so the text is escaped before it goes between the tags. The
  // isolate marks keep sign and digits in order in a right-to-left language.
  row.deviation->set_markup("<span foreground=\"" + fw::ui::Color::rgb(batchDeviationColour(*deviation)).css() + "\">" +
                            Glib::Markup::escape_text(isolateLeftToRight(batchDeviationText(*deviation))) + "</span>");
}

// Builds the whole record view anew: header, notices, one line per theoretical weight, save button
// and samples. The rows must have been detached by build() before this runs.
void BatchWeightsScreen::showRecord(const BatchRecord& record, bool mayEdit, const std::string& language) {
  // A copy, because save() runs on a later click, when the provider may have replaced the value
  // behind this reference.
  record_ = record;
  // Without the permission, or before the trip can take weights, the fields are still shown but
  // cannot be typed in, and there is no save button.
  const bool editing = mayEdit && record.canRecordWeights();
  // Set on each showing, outside fill(), since fill() returns early when only the recipe has
  // changed. showDeviation() below relies on the new quantity.
  for (const TheoreticalWeight& weight : record.theoreticalWeights) row(weight.label).theoretical = weight.quantity;
  fill(record);
  auto& column = labColumn();

  auto& header = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  header.set_name("qc-batch-header");
  applyFixedStyle(header, "* { border-radius: 12px; padding: 12px; background-color: rgba(255,255,255,0.05); }");
  auto& title =
      labText(loadTitle(record.deliveryNoteNumber, record.tripNumber, language), "font-weight: 800; font-size: 16px;");
  title.set_name("qc-batch-title");
  header.pack_start(title, Gtk::PACK_SHRINK);
  auto& line = labText(headerLine(record, language), "font-size: 12px; opacity: 0.85;");
  line.set_name("qc-batch-line");
  header.pack_start(line, Gtk::PACK_SHRINK);
  // A time limit without elapsed minutes has nothing to show in a chip. The chip box is made only
  // when at least one chip goes into it, so the header gets no empty line.
  const bool timed = record.timeLimit && record.timeLimit->elapsedMinutes;
  if (record.release.held || timed) {
    auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    if (record.release.held) chips.pack_start(*Gtk::make_managed<QcHeldBadge>(language), Gtk::PACK_SHRINK);
    if (timed) chips.pack_start(*Gtk::make_managed<QcTimeLimitChip>(*record.timeLimit, language), Gtk::PACK_SHRINK);
    header.pack_start(chips, Gtk::PACK_SHRINK);
  }
  column.pack_start(header, Gtk::PACK_SHRINK);

  if (record.recipe.reconstructed) {
    auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    card.set_name("qc-reconstructed");
    applyFixedStyle(card,
                    "* { border-radius: 12px; padding: 12px; border: 1px solid #D97706; "
                    "background-color: rgba(217,119,6,0.14); }");
    card.pack_start(labGlyph(fw::ui::lucide::info, kLabAmber), Gtk::PACK_SHRINK);
    card.pack_start(labText(tr("qcRecipeReconstructed", language)), Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(card, Gtk::PACK_SHRINK);
  }
  // The badge in the header appears for each held batch, while this line also needs a reason with
  // text in it.
  if (record.release.held && record.release.reason && !record.release.reason->empty()) {
    auto& reason = labText(tr("qcHeld", language) + ": " + *record.release.reason, "color: #DC2626;");
    reason.set_name("qc-batch-held-reason");
    column.pack_start(reason, Gtk::PACK_SHRINK);
  }
  if (!record.canRecordWeights()) {
    auto& notYet = labText(tr("qcNotBatchedYet", language), "opacity: 0.85;");
    notYet.set_name("qc-not-batched");
    column.pack_start(notYet, Gtk::PACK_SHRINK);
  }

  column.pack_start(heading("qc-weights-heading", tr("qcWeights", language)), Gtk::PACK_SHRINK);
  if (record.theoreticalWeights.empty()) {
    auto& none = labText(tr("qcNoRecipe", language), "opacity: 0.8;");
    none.set_name("qc-no-recipe");
    column.pack_start(none, Gtk::PACK_SHRINK);
  }
  for (const TheoreticalWeight& weight : record.theoreticalWeights) {
    WeightRow& weightRow = row(weight.label);
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line.set_name("qc-weight-" + weight.label);
    auto& names = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    names.set_valign(Gtk::ALIGN_CENTER);
    names.pack_start(labText(weight.label, "font-weight: 800;"), Gtk::PACK_SHRINK);
    auto& theoretical =
        labText(tr("qcTheoretical", language) + " " + qcMeasure(weight.quantity, weight.unit, language, 2),
                "font-size: 12px; opacity: 0.85;");
    theoretical.set_name("qc-theoretical-" + weight.label);
    names.pack_start(theoretical, Gtk::PACK_SHRINK);
    line.pack_start(names, Gtk::PACK_EXPAND_WIDGET);
    fw::ui::TextField& field = *weightRow.field;
    field.setLabel(tr("qcActual", language));
    // save() rebuilds the view with saving_ set, so the fields are locked while the weights are on
    // their way.
    field.set_sensitive(editing && !saving_);
    field.set_size_request(200, -1);
    field.set_hexpand(false);  // an error line below the input must not widen it
    line.pack_start(field, Gtk::PACK_SHRINK);
    auto& unit = labText(weight.unit, "opacity: 0.85;");
    unit.set_name("qc-unit-" + weight.label);
    unit.set_size_request(28, -1);
    line.pack_start(unit, Gtk::PACK_SHRINK);
    auto& deviation = *Gtk::make_managed<Gtk::Label>();
    deviation.set_name("qc-deviation-" + weight.label);
    deviation.set_size_request(72, -1);
    deviation.set_xalign(1.0f);
    line.pack_start(deviation, Gtk::PACK_SHRINK);
    // The pointer has to be set before showDeviation(), which skips a row without a label. The
    // field already holds its text, so the figure is right from the first drawing.
    weightRow.deviation = &deviation;
    showDeviation(weightRow);
    column.pack_start(line, Gtk::PACK_SHRINK);
  }
  if (record.consumptionBasis) {
    // A basis other than "actual" is shown as theoretical.
    auto& basis = labText(tr("qcConsumptionBasis", language) + ": " +
                              tr(*record.consumptionBasis == "actual" ? "qcActual" : "qcTheoretical", language),
                          "font-size: 12px; opacity: 0.8;");
    basis.set_name("qc-consumption-basis");
    column.pack_start(basis, Gtk::PACK_SHRINK);
  }
  if (editing) {
    auto& saveButton = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("qcSaveWeights", language), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::save);
    saveButton.set_name("qc-weights-save");
    saveButton.set_sensitive(!saving_);
    saveButton.set_halign(Gtk::ALIGN_END);
    saveButton.signal_clicked().connect([this] { save(); });
    column.pack_start(saveButton, Gtk::PACK_SHRINK);
  }
  if (!record.samples.empty()) {
    auto& samples = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    samples.set_name("qc-batch-samples");
    samples.pack_start(heading("qc-batch-samples-heading", tr("qcTabSamples", language)), Gtk::PACK_SHRINK);
    for (const BatchSampleRef& sample : record.samples)
      samples.pack_start(labCard("qc-batch-sample-" + sample.id, nullptr, sample.number,
                                 {{tr(sample.location == "site" ? "qcSite" : "qcPlant", language) + " · " +
                                       qcDate(sample.sampledAt, container_.read(orgTimezoneProvider)),
                                   ""}},
                                 Gtk::make_managed<QcConformityChip>(sample.conformity, language)),
                         Gtk::PACK_SHRINK);
    column.pack_start(samples, Gtk::PACK_SHRINK);
  }
  body_.display(scrolled("qc-batch-record", column));
}

// Checks the fields and hands their weights to saving(). For the fields "350", "" and "abc" it
// collects one line, skips the empty field and marks the third, and then sends nothing because of
// that mark. When all fields are empty it asks for weights instead.
void BatchWeightsScreen::save() {
  if (saving_ || !record_) return;
  const SnackMessenger messenger(*this);
  const std::string language = container_.read(localeProvider);
  std::vector<BatchWeightLine> lines;
  bool refused = false;
  // The loop goes on after a refusal, so one press marks all the wrong fields at once.
  // clearError() comes first, so a field that has been corrected loses its old mark.
  for (const TheoreticalWeight& weight : record_->theoreticalWeights) {
    fw::ui::TextField& field = *row(weight.label).field;
    field.clearError();
    const TypedWeight typed = typedWeight(field.text().raw());
    if (typed.refused) {
      field.setError(tr("qcInvalidNumber", language));
      refused = true;
    }
    if (typed.value) lines.push_back({weight.label, *typed.value, weight.unit, weight.materialId});
  }
  if (refused) return;
  if (lines.empty()) return messenger.say(tr("qcWeightsRequired", language));
  // saving_ is set before the rebuild, which reads it to lock the fields and the button. The task
  // is spawned last, so even if it finished at once, its own reset and rebuild would still come
  // after these.
  saving_ = true;
  ref_.rebuild();
  fw::spawn(saving(this, lifetime_.token(), record_->tripId, std::move(lines)), kLogPrefix);
}

// A static coroutine, since the screen may be destroyed while it waits. It uses self before the
// co_await and again only after testing the token. In between it works with its own locals and
// parameters.
fw::Task<void> BatchWeightsScreen::saving(BatchWeightsScreen* self, fw::LifetimeToken alive, std::string tripId,
                                          std::vector<BatchWeightLine> lines) {
  // Made before the wait, so the outcome can be reported further down without touching self.
  const SnackMessenger messenger(*self);
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  std::exception_ptr failure;
  try {
    // not cancelled when the screen goes: the plant's weights are saved all the same
    fw::Task<BatchRecord> sending = container->read(labApiProvider)->saveBatchWeights(tripId, std::move(lines));
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    fw::debugLog(kLogPrefix, "the weights were not saved: " + LabFailure::from(failure).text());
    messenger.say(labMessageOf(failure).value_or(tr("qcSaveFailed", language)));
  } else {
    // Comes before the token test, so the record is reloaded on its next use even when this screen
    // has closed.
    container->invalidate(batchRecordProvider(tripId));
    messenger.say(tr("qcWeightsSaved", language));
  }
  // The token tells whether the screen still exists. Without this test the lines below would write
  // to a destroyed object.
  if (!alive) co_return;
  // Reset after a failure too. The signature has not changed then, so the rebuild unlocks the
  // fields with the typing still in them.
  self->saving_ = false;
  self->ref_.rebuild();
}

}  // namespace app
