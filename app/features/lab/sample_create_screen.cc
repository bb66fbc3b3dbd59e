/*
 * Collects a new sample on one scrolling form and sends it to the lab API. build() watches the
 * loads of the current day, and showTrips() draws them, again after each search edit or choice,
 * from what the provider holds. The handlers keep the chosen load, location, specimen kind and
 * counts in members, while save() reads the measured values and notes from their fields. It then
 * builds a draft and starts sending(), which either frees the form again with an error or shows
 * SampleResultDialog and leaves the screen. Both coroutines check a lifetime token after waiting,
 * before they touch the screen.
 */
#include "features/lab/sample_create_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/day_time_dialogs.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/qc_held_badge.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "data/production/production_providers.h"
#include "data/sync/ids.h"
#include "features/lab/lab_bench_texts.h"
#include "features/lab/lab_card.h"
#include "features/lab/qc_conformity_chip.h"
#include "features/lab/qc_load_failed_view.h"
#include "features/lab/time_limit_card.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "sample create: ";
// The limit holds for each age separately, so one sample can have up to 6 + 6 = 12 specimens.
constexpr int kMaxCount = 6;
constexpr std::int64_t kDaysBack = 60;

// Goes through Glib::ustring so that accented letters are lowered as whole UTF-8 characters, which
// a byte-by-byte conversion would not do.
std::string lower(const std::string& text) { return Glib::ustring(text).lowercase().raw(); }

void sectionTitle(Gtk::Label& label, const std::string& text) {
  label.set_text(text);
  label.set_xalign(0.0f);
  label.set_margin_top(8);
  applyFixedStyle(label, "* { font-weight: 800; font-size: 13px; opacity: 0.8; }");
}

// The key becomes the widget name, which field() uses for its lookup. The input purpose is only a
// hint to input methods and does not stop other characters, so save() still has to parse the text.
void decimal(fw::ui::TextField& field, const std::string& key, const std::string& suffix) {
  field.set_name(key);
  field.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  field.setHint(suffix);
}

// The time set is 12:00 local time. day() and dateOf() read only the calendar day back, so the
// hour does not show in either.
Glib::DateTime localMidnight(const Glib::Date& day) {
  return Glib::DateTime::create_local(day.get_year(), day.get_month(), day.get_day(), 12, 0, 0);
}

Glib::Date dateOf(const Glib::DateTime& moment) {
  return Glib::Date(static_cast<Glib::Date::Day>(moment.get_day_of_month()),
                    static_cast<Glib::Date::Month>(moment.get_month()),
                    static_cast<Glib::Date::Year>(moment.get_year()));
}

}  // namespace

// A chosen trip skips the search text, but not the cancelled check: if the chosen trip is
// cancelled, the result is empty. For the search " 12 ", trimmed to "12", trip number 12 matches
// and 112 does not, while a delivery note number containing 1120 does.
std::vector<BoardTrip> tripsOffered(const std::vector<BoardTrip>& trips, const std::optional<std::string>& chosen,
                                    const std::string& search) {
  const std::string wanted = lower(fw::trimmedText(search));
  std::vector<BoardTrip> offered;
  for (const BoardTrip& trip : trips) {
    if (trip.status == "cancelled") continue;
    if (chosen) {
      if (trip.id == *chosen) offered.push_back(trip);
      continue;
    }
    if (!wanted.empty()) {
      const bool byNote = trip.deliveryNoteNumber && lower(*trip.deliveryNoteNumber).find(wanted) != std::string::npos;
      const bool byNumber = std::to_string(trip.tripNumber) == wanted;
      const bool byMix = lower(trip.mixCode).find(wanted) != std::string::npos;
      if (!byNote && !byNumber && !byMix) continue;
    }
    offered.push_back(trip);
  }
  return offered;
}

// Members are initialised in the order of their declaration, and details_ takes the addresses of
// detailRow_, sampledBy_ and notes_, so those must stay declared before it. The language is read
// once and build() does not watch it, so the form keeps the language it was opened in.
SampleCreateScreen::SampleCreateScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      sampleId_(newUuidV4()),
      day_(Glib::DateTime::create_now_local()),
      bar_("qc-create-bar", tr("qcNewSample", language_), tr("routeBack", language_)),
      location_choice_("qc-location"),
      search_("qc-trip-search", tr("qcSearchBl", language_)),
      dayButton_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::calendar),
      change_(tr("qcChangeLoad", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::refreshCw),
      slump_("qc-slump", tr("qcSlump", language_)),
      temperature_("qc-temp", tr("qcTemperature", language_)),
      kindChoice_("qc-kind"),
      minus7_(fw::ui::lucide::minus, "−"),
      plus7_(fw::ui::lucide::plus, "+"),
      minus28_(fw::ui::lucide::minus, "−"),
      plus28_(fw::ui::lucide::plus, "+"),
      air_("qc-air", tr("qcAir", language_)),
      density_("qc-density", tr("qcDensity", language_)),
      sampledBy_("qc-sampled-by", tr("qcSampledBy", language_)),
      notes_("qc-notes", tr("qcNotes", language_)),
      details_(tr("moreDetails", language_), {&detailRow_, &sampledBy_, &notes_}),
      save_(tr("qcSave", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check),
      ref_(container, [this] { build(); }) {
  set_name("qc-sample-create");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  location_choice_.addOption("qc-location-site", tr("qcSite", language_));
  location_choice_.addOption("qc-location-plant", tr("qcPlant", language_));
  // The handler is connected after this first selection and so does not run for it; the
  // preselected option has to agree with the default of location_, "site". The kind selection
  // below relies on its default, "cube", in the same way.
  location_choice_.select(0);
  location_choice_.signalSelected().connect([this](int index) { location_ = index == 0 ? "site" : "plant"; });
  sectionTitle(tripTitle_, tr("qcTrip", language_));
  search_.set_name("qc-trip-search");
  // Typing filters the loads already held for the day and starts no new load.
  search_.signalChanged().connect([this] { showTrips(language_); });
  dayButton_.set_name("qc-trip-day");
  dayButton_.set_valign(Gtk::ALIGN_END);
  // The token lets the coroutine find out, once the dialog has closed, whether this screen still
  // exists.
  dayButton_.signal_clicked().connect([this] { fw::spawn(pickingDay(this, lifetime_.token()), kLogPrefix); });
  searchRow_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  searchRow_.pack_start(dayButton_, Gtk::PACK_SHRINK);
  trips_.set_name("qc-trips");
  change_.set_name("qc-trip-change");
  change_.set_halign(Gtk::ALIGN_START);
  // Keeps show_all_children() below from revealing the button before a load is chosen; showTrips()
  // decides when it is visible. The error label is held back the same way for showError().
  change_.set_no_show_all(true);
  change_.signal_clicked().connect([this] { chooseTrip(std::nullopt); });
  sectionTitle(freshTitle_, tr("qcFreshTest", language_));
  decimal(slump_, "qc-slump", "mm");
  decimal(temperature_, "qc-temp", "°C");
  freshRow_.set_homogeneous(true);
  freshRow_.pack_start(slump_, Gtk::PACK_EXPAND_WIDGET);
  freshRow_.pack_start(temperature_, Gtk::PACK_EXPAND_WIDGET);
  sectionTitle(specimensTitle_, tr("qcSpecimens", language_));
  kindChoice_.addOption("qc-kind-cube", tr("qcCube", language_));
  kindChoice_.addOption("qc-kind-cylinder", tr("qcCylinder", language_));
  kindChoice_.select(0);
  kindChoice_.signalSelected().connect([this](int index) { kind_ = index == 0 ? "cube" : "cylinder"; });
  struct Counter {
    int age;
    Gtk::Box* row;
    Gtk::Label* label;
    fw::ui::IconButton* minus;
    Gtk::Label* value;
    fw::ui::IconButton* plus;
  };
  for (const Counter& c : {Counter{7, &count7Row_, &count7Label_, &minus7_, &count7Value_, &plus7_},
                           Counter{28, &count28Row_, &count28Label_, &minus28_, &count28Value_, &plus28_}}) {
    const std::string key = "qc-count-" + std::to_string(c.age);
    c.row->set_name(key);
    c.label->set_text(labTestAgeText(c.age, language_));
    c.label->set_xalign(0.0f);
    c.minus->set_name(key + "-minus");
    c.plus->set_name(key + "-plus");
    c.value->set_name(key + "-value");
    applyFixedStyle(*c.value, "* { font-weight: 800; min-width: 24px; }");
    // The handlers capture the age by value because `c` refers to an element of a temporary list
    // that is gone after the loop.
    const int age = c.age;
    c.minus->signal_clicked().connect([this, age] { step(age, -1); });
    c.plus->signal_clicked().connect([this, age] { step(age, 1); });
    c.row->pack_start(*c.label, Gtk::PACK_EXPAND_WIDGET);
    c.row->pack_start(*c.minus, Gtk::PACK_SHRINK);
    c.row->pack_start(*c.value, Gtk::PACK_SHRINK);
    c.row->pack_start(*c.plus, Gtk::PACK_SHRINK);
  }
  decimal(air_, "qc-air", "%");
  decimal(density_, "qc-density", labDensityUnit(language_));
  detailRow_.set_homogeneous(true);
  detailRow_.pack_start(air_, Gtk::PACK_EXPAND_WIDGET);
  detailRow_.pack_start(density_, Gtk::PACK_EXPAND_WIDGET);
  sampledBy_.set_name("qc-sampled-by");
  notes_.set_name("qc-notes");
  details_.header().set_name("qc-sample-details");
  error_.set_name("qc-sample-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "* { color: #DC2626; }");
  save_.set_name("qc-sample-save");
  save_.signal_clicked().connect([this] { save(); });
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(8);
  column_.set_margin_bottom(24);
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{
           &location_choice_, &tripTitle_, &searchRow_, &trips_, &change_, &freshTitle_, &freshRow_, &specimensTitle_,
           &kindChoice_, &count7Row_, &count28Row_, &details_, &error_, &save_})
    column_.pack_start(*child, Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // Without horizontal scrolling the form has to fit the width of the window, and only its height
  // scrolls.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The starting counts are written here because build() does not touch them; from then on step()
  // keeps labels and buttons up to date.
  showCounts();
  ref_.rebuild();
}

// Compares widget names, so a field is found only under the name the constructor gave it; an
// unknown key throws std::out_of_range.
fw::ui::TextField& SampleCreateScreen::field(const std::string& key) {
  for (fw::ui::TextField* f : {&search_, &slump_, &temperature_, &air_, &density_, &sampledBy_, &notes_})
    if (f->get_name() == key) return *f;
  throw std::out_of_range("no field " + key);
}

// This text is both the key of productionDayProvider and the label of the day button, so the list
// and the button name the same day.
std::string SampleCreateScreen::day() const { return day_.format("%Y-%m-%d").raw(); }

// The watch ties the screen to the current day's provider. showTrips() only reads that provider,
// since it also runs outside a build, from a search edit or a choice.
void SampleCreateScreen::build() {
  ref_.watch(productionDayProvider(day()));
  dayButton_.setLabel(day());
  showTrips(language_);
}

// The search row and the change button exclude each other: with a chosen load the list shrinks to
// that one card, and the button is the way back to the full list.
void SampleCreateScreen::showTrips(const std::string& language) {
  searchRow_.set_visible(!chosen_);
  change_.set_visible(chosen_.has_value());
  if (chosen_) change_.show_all();
  const std::string shownDay = day();
  const auto board = container_.read(productionDayProvider(shownDay));
  if (board.hasError() && !board.isLoading()) {
    fw::debugLog(kLogPrefix, "the day's loads did not load");
    // The day is copied into the retry handler, so it reloads the day that failed.
    return trips_.display(*Gtk::make_managed<QcLoadFailedView>(
        language, [this, shownDay] { container_.invalidate(productionDayProvider(shownDay)); }));
  }
  // Loading alone does not clear the list: while a day that already has a value reloads, its loads
  // stay on screen and can be chosen.
  if (!board.hasValue()) return trips_.display(*Gtk::make_managed<LiveLoading>(container_), false);
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  const std::vector<BoardTrip> offered = tripsOffered(board.requireValue().trips, chosen_, search_.text().raw());
  if (offered.empty()) list.pack_start(labEmptyView(tr("qcNoTrips", language), std::nullopt), Gtk::PACK_SHRINK);
  for (const BoardTrip& trip : offered) {
    const bool isChosen = chosen_ == trip.id;
    // A missing or empty site name falls back to the customer.
    std::optional<std::string> place =
        trip.siteName && !trip.siteName->empty() ? trip.siteName : std::optional(trip.customer);
    // Copied for the click handler, because `trip` belongs to a local list that ends with this
    // call.
    const std::string id = trip.id;
    list.pack_start(
        labCard("qc-trip-" + trip.id, &labGlyph(isChosen ? fw::ui::lucide::circleCheck : fw::ui::lucide::circle),
                loadTitle(trip.deliveryNoteNumber, trip.tripNumber, language),
                {{dotJoined({trip.mixCode, volumeText(trip.volumeM3, language), place, trip.vehicleName}), ""}},
                trip.held ? Gtk::make_managed<QcHeldBadge>(language) : nullptr, [this, id] { chooseTrip(id); }),
        Gtk::PACK_SHRINK);
  }
  trips_.display(list, false);
}

// An empty id withdraws the choice. The id is not checked against the day's loads; if none has it,
// the list shows the text for no trips.
void SampleCreateScreen::chooseTrip(std::optional<std::string> tripId) {
  chosen_ = std::move(tripId);
  showTrips(language_);
}

// The choice is dropped because it belongs to the loads of the previous day. The rebuild then
// makes build() watch the new day.
void SampleCreateScreen::setDay(const Glib::Date& day) {
  day_ = localMidnight(day);
  chosen_.reset();
  ref_.rebuild();
}

// Offers the days from 60 days before today up to today, with the current day preselected. Closing
// the dialog without a day leaves day and choice as they were.
fw::Task<void> SampleCreateScreen::pickingDay(SampleCreateScreen* self, fw::LifetimeToken alive) {
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  const Glib::Date today = dateOf(now);
  Glib::Date first = today;
  first.subtract_days(static_cast<int>(kDaysBack));
  fw::Task<std::optional<Glib::Date>> asking =
      askDay(self, "qc-day", self->language_, tr("qcTrip", self->language_), dateOf(self->day_), first, today);
  const std::optional<Glib::Date> picked = co_await std::move(asking);
  // The token is tested first: when the screen is gone, `self` must not be used, whatever was
  // picked.
  if (!alive || !picked) co_return;
  self->setDay(*picked);
}

// Any age other than 7 changes the 28-day count. The clamp also covers calls that do not come from
// the buttons: 6 plus 1 stays 6, and 0 minus 1 stays 0.
void SampleCreateScreen::step(int age, int by) {
  std::int64_t& count = age == 7 ? count7_ : count28_;
  count = std::clamp<std::int64_t>(count + by, 0, kMaxCount);
  showCounts();
}

// A button is disabled where a step would have no effect: minus at 0 and plus at 6.
void SampleCreateScreen::showCounts() {
  count7Value_.set_text(std::to_string(count7_));
  count28Value_.set_text(std::to_string(count28_));
  minus7_.set_sensitive(count7_ >= 1);
  plus7_.set_sensitive(count7_ <= kMaxCount - 1);
  minus28_.set_sensitive(count28_ >= 1);
  plus28_.set_sensitive(count28_ <= kMaxCount - 1);
}

// Checks run from cheap to final: a save under way is ignored, a missing load is reported, then
// the four measured values are parsed. Nothing is sent and saving_ stays false until all of them
// pass.
void SampleCreateScreen::save() {
  if (saving_) return;
  if (!chosen_) return showError(tr("qcPickTrip", language_));
  FreshTestDraft fresh;
  bool refused = false;
  for (auto [f, value] : {std::pair{&slump_, &fresh.slumpMm}, std::pair{&temperature_, &fresh.temperatureC},
                          std::pair{&air_, &fresh.airContentPct}, std::pair{&density_, &fresh.densityKgM3}}) {
    // Clears the mark of an earlier attempt first, so a corrected field does not keep its old
    // message.
    f->clearError();
    *value = qcParse(f->text().raw());
    // A blank field is allowed and leaves the value unset. The loop goes on after a bad value, so
    // all wrong fields are marked in one attempt.
    if (!*value && !fw::trimmedText(f->text().raw()).empty()) {
      f->setError(tr("qcInvalidNumber", language_));
      refused = true;
    }
  }
  if (refused) {
    // Air and density sit in the folded details, where their message would stay hidden, so the
    // section is opened if it is closed.
    if ((air_.hasError() || density_.hasError()) && !details_.open()) details_.toggle();
    return showError("");
  }
  SampleDraft draft;
  // The id comes from the opening of the screen and is not renewed here, so a second attempt after
  // a failure carries the same one.
  draft.id = sampleId_;
  draft.tripId = chosen_;
  draft.location = location_;
  draft.sampledAt = Glib::DateTime::create_now_utc();
  draft.sampledByName = sampledBy_.text().raw();
  draft.notes = notes_.text().raw();
  draft.freshTest = fresh;
  // The starting counts of 1 and 2 give {cube, 7, 1} and {cube, 28, 2}. A count of 0 adds no
  // entry, and with both at 0 the sample goes out without specimens.
  if (count7_ > 0) draft.specimens.push_back({kind_, 7, count7_});
  if (count28_ > 0) draft.specimens.push_back({kind_, 28, count28_});
  // Set before the coroutine starts, so a second call to save() returns at once; the button is
  // disabled for the same span.
  saving_ = true;
  save_.set_sensitive(false);
  showError("");
  fw::spawn(sending(this, lifetime_.token(), std::move(draft)), kLogPrefix);
}

// The draft is taken by value, so it lives in the coroutine for as long as the request runs. The
// failure is stored and not handled in the catch block, so that one check of the token covers both
// outcomes.
fw::Task<void> SampleCreateScreen::sending(SampleCreateScreen* self, fw::LifetimeToken alive, SampleDraft draft) {
  fw::ProviderContainer* container = &self->container_;
  std::exception_ptr failure;
  std::optional<SampleDetail> created;
  try {
    fw::Task<SampleDetail> creating = container->read(labApiProvider)->createSample(draft, alive.cancellable());
    created = co_await std::move(creating);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    fw::debugLog(kLogPrefix, "the sample was not saved: " + LabFailure::from(failure).text());
    // Only a failure frees the form again. After a success saving_ stays true, so no second save
    // can start while the result is shown.
    self->saving_ = false;
    self->save_.set_sensitive(true);
    self->showError(labMessageOf(failure).value_or(tr("qcSaveFailed", self->language_)));
    co_return;
  }
  // Without a window host the result is skipped and the screen closes straight away.
  if (auto* host = fw::ui::WindowHost::of(*self)) {
    auto& dialog = *Gtk::make_managed<SampleResultDialog>(*created, self->language_);
    host->openModal(dialog);
    fw::Task<std::any> closing = modalClosed(dialog);
    co_await std::move(closing);
    // The screen can go away while the dialog is open, so the token is tested again before the
    // router is used.
    if (!alive) co_return;
  }
  takeBackStep(self->container_, self->router_);
}

// An empty text hides the label, so it takes no space in the form.
void SampleCreateScreen::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

// Copies what it shows into labels and keeps no reference to `detail`. Everything is packed before
// show_all_children(), and the focus is set last, on the finished panel.
SampleResultDialog::SampleResultDialog(const SampleDetail& detail, const std::string& language)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      ok_(tr("qcOk", language), fw::ui::ActionButton::Kind::filled) {
  set_name("qc-sample-result");
  auto& title = *Gtk::make_managed<Gtk::Label>(detail.sample.number);
  title.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title.set_xalign(0.0f);
  body().set_spacing(10);
  body().pack_start(title, Gtk::PACK_SHRINK);
  // The first fresh test takes precedence over the evaluation. Conformity and failures fall back
  // separately: a first test without failures still supplies the chip, while the failure lines
  // come from the evaluation.
  const FreshTest* first = detail.freshTests.empty() ? nullptr : &detail.freshTests.front();
  auto& fresh = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  fresh.set_name("qc-result-fresh");
  fresh.pack_start(*Gtk::make_managed<Gtk::Label>(tr("qcFreshTest", language) + ": "), Gtk::PACK_SHRINK);
  fresh.pack_start(
      *Gtk::make_managed<QcConformityChip>(first ? first->conformity : detail.evaluation.freshConformity, language),
      Gtk::PACK_SHRINK);
  lines_.pack_start(fresh, Gtk::PACK_SHRINK);
  const std::vector<LabFailureField>& failures =
      first && !first->failures.empty() ? first->failures : detail.evaluation.freshFailures;
  int n = 0;
  for (const LabFailureField& failure : failures) {
    // With a value of 210 and limits of 150 and 200, the part after the label reads 210 (150 –
    // 200), with the numbers written for the language.
    auto& line = labText(tr(labFieldLabelKey(failure.field), language) + ": " + qcNumIn(failure.value, language) +
                             " (" + qcNumIn(failure.min, language) + " – " + qcNumIn(failure.max, language) + ")",
                         "color: #DC2626;");
    line.set_name("qc-result-failure-" + std::to_string(n++));
    lines_.pack_start(line, Gtk::PACK_SHRINK);
  }
  auto& created = labText(qcFill("qcSpecimensCreated", language, {{"n", std::to_string(detail.specimens.size())}}));
  created.set_name("qc-result-specimens");
  lines_.pack_start(created, Gtk::PACK_SHRINK);
  // Just one of the two labels is created, and its name below follows the same flag, so the name
  // tells the outcome in every language.
  auto& nc = detail.nc.opened ? labText(tr("qcNcOpened", language), "font-weight: 800; color: #DC2626;")
                              : labText(tr("qcNoNc", language));
  nc.set_name(detail.nc.opened ? "qc-nc-opened" : "qc-no-nc");
  lines_.pack_start(nc, Gtk::PACK_SHRINK);
  body().pack_start(lines_, Gtk::PACK_SHRINK);
  ok_.set_name("qc-result-ok");
  ok_.set_halign(Gtk::ALIGN_END);
  ok_.signal_clicked().connect([this] { close(); });
  body().pack_start(ok_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

}  // namespace app
