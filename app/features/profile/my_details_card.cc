/*
 * Shows five personal details in a form, fills it from the first loaded value and sends it back on
 * Save. build() runs on each change of language or loaded data and refreshes the texts, while
 * filled_ keeps it from overwriting what the user typed. The birth date takes its own path: the
 * picker writes birthDay_, and the field only displays that value. Picking and saving run as
 * static coroutines that receive the card and a lifetime token, and they test the token after each
 * wait before they touch the card.
 */
#include "features/profile/my_details_card.h"

#include <async/spawn.h>
#include <state/state.h>
#include <ui/date_picker.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "base/time/iso_date_time.h"
#include "components/day_time_dialogs.h"
#include "components/fixed_style.h"
#include "data/profile/my_details.h"
#include "features/profile/card_write.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "my details: ";
// The order must match kMyDetailsKeys, because build() pairs labels, keys and fields by index.
// Slot 0 must stay the birth date, which is handled apart from the four typed fields.
constexpr std::array<const char*, 5> kLabelKeys{"myInfoBirth", "myInfoAddress", "myInfoNationalId",
                                                "myInfoEmergencyName", "myInfoEmergencyPhone"};

fw::ui::TextField fieldFor(std::size_t index) {
  return fw::ui::TextField("my-" + std::string(kMyDetailsKeys[index]), "");
}

}  // namespace

Glib::Date MyDetailsCard::firstBirthDay() { return Glib::Date(1, Glib::Date::JANUARY, 1940); }

// With today in 2025, an empty text gives 1 January 1995. The text "1935-06-01" is read as a date,
// falls before the first allowed day and so gives 1 January 1940. A date after today gives today.
// A text shorter than ten characters counts as unreadable.
Glib::Date MyDetailsCard::pickerStart(const std::string& text, const Glib::Date& today) {
  std::optional<Glib::Date> stored;
  // The calendar date as written, when the whole text reads as ISO 8601.
  if (parseIsoDateTime(text) && text.size() >= 10) stored = DayDialog::readTypedDay(text.substr(0, 10));
  Glib::Date start =
      stored.value_or(Glib::Date(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(today.get_year() - 30)));
  if (start < firstBirthDay()) return firstBirthDay();
  if (today < start) return today;
  return start;
}

MyDetailsCard::MyDetailsCard(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      fields_{fieldFor(0), fieldFor(1), fieldFor(2), fieldFor(3), fieldFor(4)},
      pick_(fw::ui::lucide::calendar, ""),
      retry_("", fw::ui::ActionButton::Kind::text),
      save_("", fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  card_.set_margin_start(16);
  card_.set_margin_end(16);
  card_.set_margin_top(16);
  card_.set_margin_bottom(16);
  title_.set_name("my-info-title");
  title_.set_xalign(0);
  applyFixedStyle(title_, "* { font-weight: 800; font-size: 16px; }");
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i].set_name("my-" + std::string(kMyDetailsKeys[i]));
  // The birth date is chosen, never typed into the field.
  auto& birth = fields_[0].entry();
  birth.set_editable(false);
  birth.set_can_focus(false);
  birth.set_direction(Gtk::TEXT_DIR_LTR);
  birth.add_events(Gdk::BUTTON_RELEASE_MASK);
  // The final false connects this ahead of the entry's own handler, and returning true stops the
  // event there, so a click on the field opens the picker and does nothing else.
  birth.signal_button_release_event().connect(
      [this](GdkEventButton*) {
        pickBirthDate();
        return true;
      },
      false);
  pick_.set_name("my-birthDate-pick");
  pick_.set_valign(Gtk::ALIGN_END);
  pick_.signal_clicked().connect(sigc::mem_fun(*this, &MyDetailsCard::pickBirthDate));
  fields_[4].entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  fields_[4].entry().set_direction(Gtk::TEXT_DIR_LTR);
  birthRow_.pack_start(fields_[0], Gtk::PACK_EXPAND_WIDGET);
  birthRow_.pack_start(pick_, Gtk::PACK_SHRINK);
  loadFailed_.set_name("my-info-load-failed");
  // Keeps show_all(), here or on a parent, from revealing the failure line; build() alone decides
  // when it appears.
  loadFailed_.set_no_show_all(true);
  loadFailedText_.set_xalign(0);
  loadFailedText_.set_line_wrap(true);
  applyFixedStyle(loadFailedText_, "* { color: #F87171; }");
  retry_.set_name("my-info-retry");
  retry_.signal_clicked().connect([this] { container_.invalidate(myDetailsProvider); });
  loadFailed_.pack_start(loadFailedText_, Gtk::PACK_EXPAND_WIDGET);
  loadFailed_.pack_start(retry_, Gtk::PACK_SHRINK);
  // The line decides when it shows; its parts always show within it.
  loadFailedText_.show();
  retry_.show();
  save_.set_name("my-info-save");
  save_.set_size_request(-1, 48);
  save_.signal_clicked().connect(sigc::mem_fun(*this, &MyDetailsCard::save));
  card_.pack_start(title_, Gtk::PACK_SHRINK);
  card_.pack_start(loadFailed_, Gtk::PACK_SHRINK);
  card_.pack_start(birthRow_, Gtk::PACK_SHRINK);
  for (std::size_t i = 1; i < fields_.size(); ++i) card_.pack_start(fields_[i], Gtk::PACK_SHRINK);
  card_.pack_start(save_, Gtk::PACK_SHRINK);
  pack_start(card_, Gtk::PACK_SHRINK);
  show_all();
  // The first build sets every text and watches both providers, so it comes once the widgets are
  // in place.
  ref_.rebuild();
}

MyDetailsCard::~MyDetailsCard() = default;

void MyDetailsCard::build() {
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("myInfoTitle", language));
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i].setLabel(tr(kLabelKeys[i], language));
  pick_.setTooltip(tr("myInfoBirth", language));
  loadFailedText_.set_text(tr("myInfoLoadFailed", language));
  retry_.setLabel(tr("offRetry", language));
  save_.setLabel(tr("myInfoSave", language));
  const auto details = ref_.watch(myDetailsProvider);
  // Runs once per card. The reload that follows a save also ends up here, and without this test it
  // would replace anything typed while the save was running.
  if (!filled_) {
    if (const std::optional<fw::Json> value = details.valueOrNull()) {
      for (std::size_t i = 1; i < fields_.size(); ++i) fields_[i].setText(myDetailText(*value, kMyDetailsKeys[i]));
      birthDay_ = myDetailText(*value, kMyDetailsKeys[0]);
      filled_ = true;
    }
  }
  // Outside the fill on purpose: a change of language has to format the stored day again.
  showBirthDay(language);
  // A reload that fails after the fill stays silent, since the form still holds usable values. The
  // line also hides while a retry is loading.
  loadFailed_.set_visible(!filled_ && details.hasError() && !details.isLoading());
  refreshSave();
}

void MyDetailsCard::showBirthDay(const std::string& language) {
  // The entry reads left to right already: the day goes in without the Arabic isolate.
  fields_[0].setText(formatIsoDay(birthDay_, "", language == "ar" ? "en" : language));
}

void MyDetailsCard::refreshSave() { save_.set_sensitive(filled_ && !busy_); }

void MyDetailsCard::pickBirthDate() {
  // The field and the calendar button both lead here, so the flag keeps a second click from
  // opening another picker.
  if (picking_) return;
  picking_ = true;
  fw::spawn(askBirthDate(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> MyDetailsCard::askBirthDate(MyDetailsCard* self, fw::LifetimeToken alive) {
  const Glib::Date today = localCalendarToday();
  const Glib::Date start = pickerStart(self->birthDay_, today);
  const std::string language = self->container_.read(localeProvider);
  std::optional<Glib::Date> chosen;
  try {
    fw::Task<std::optional<Glib::Date>> asking = askDay(self, "my-birth-picker", language, tr("myInfoBirth", language),
                                                        start, firstBirthDay(), today, DayDialog::Entry::typing);
    chosen = co_await std::move(asking);
  } catch (...) {
    // A failed picker leaves chosen empty and falls through, so picking_ is still cleared below
    // and the picker can be opened again.
    logUnlessCancelled(kLogPrefix, "the date picker failed", std::current_exception());
  }
  if (!alive) co_return;
  self->picking_ = false;
  // Leaving the picker without a choice keeps the earlier date.
  if (!chosen) co_return;
  self->birthDay_ = fw::ui::DatePicker::isoDay(*chosen);
  self->showBirthDay(language);
}

void MyDetailsCard::save() {
  // Repeats the condition that refreshSave() puts on the button. busy_ is set before the task is
  // spawned, so a second call cannot start another save.
  if (busy_ || !filled_) return;
  busy_ = true;
  refreshSave();
  fw::spawn(send(this, lifetime_.token()), kLogPrefix);
}

// The body holds what the fields held when the save began.
fw::Task<void> MyDetailsCard::send(MyDetailsCard* self, fw::LifetimeToken alive) {
  // Taken as a local so that the success callback captures the container and not the card: the
  // reload must be requested even when the card has gone during the save.
  fw::ProviderContainer& container = self->container_;
  std::array<std::string, 5> texts;
  // The stored ISO day is sent, not the field's text, which is formatted for the interface
  // language.
  texts[0] = self->birthDay_;
  for (std::size_t i = 1; i < texts.size(); ++i) texts[i] = self->fields_[i].text().raw();
  fw::Task<void> running = runCardWrite(
      *self, container, saveMyDetails(container.read(apiProvider), myDetailsBody(texts)),
      [&container] { container.invalidate(myDetailsProvider); }, "myInfoSaved", "myInfoFailed", kLogPrefix);
  co_await std::move(running);
  if (!alive) co_return;
  // Reached after success and failure alike, since runCardWrite() handles a failed write itself.
  // Save comes back on and the typed values are still there for another attempt.
  self->busy_ = false;
  self->refreshSave();
}

}  // namespace app
