/*
 * Shows the purpose of one vehicle's day and saves a newly chosen one. ref_ runs build(), which
 * works out the days and the query, refills the drop-down and replaces what slot_ holds. Choosing
 * a day moves selected_, an index into days_, and rebuilds. Choosing a purpose sets busy_ and
 * spawns change(), which writes through the repository, invalidates the list read by build() and
 * rebuilds the card. current_ is the label that the next choice is compared with, so it has to be
 * set by build() before a choice can arrive.
 */
#include "features/trips/trip_label_card.h"

#include <async/spawn.h>
#include <glibmm/markup.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/progress_line.h>
#include <ui/segmented_choice.h>
#include <ui/window_host.h>

#include <array>

#include "components/failure_text.h"
#include "components/forbidden_error.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/medium_date.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "base/time/short_month_name.h"
#include "data/orgs/org_providers.h"
#include "base/time/iso_instant.h"
#include "components/trip_texts.h"

namespace app {

namespace {

struct Purpose {
  const char* value;
  const char* textKey;
  const char* widget;
};
// The position in this table is the index that onPurposeChosen() receives, so options are added in
// this order. The empty value stands for a day without a label, and change() turns it into a
// deletion.
constexpr std::array<Purpose, 3> kPurposes{Purpose{"business", "tripLabelBusiness", "trip-label-business"},
                                           Purpose{"personal", "tripLabelPersonal", "trip-label-personal"},
                                           Purpose{"", "tripLabelNone", "trip-label-none"}};

std::string twoDigits(unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Month and day are padded so that the text can be compared with the first ten characters of a
// label's day: 5 March 2024 gives "2024-03-05".
std::string isoDate(std::chrono::year_month_day day) {
  return std::to_string(static_cast<int>(day.year())) + "-" + twoDigits(static_cast<unsigned>(day.month())) + "-" +
         twoDigits(static_cast<unsigned>(day.day()));
}

std::string isoOf(const Glib::DateTime& instant) {
  return isoInstant(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(instant.to_unix())));
}

// The nested casts are needed because a chrono month or day converts explicitly to unsigned, not
// directly to int.
Glib::DateTime dayStart(std::chrono::year_month_day day, const std::string& zone) {
  return orgDayStartUtc(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                        static_cast<int>(static_cast<unsigned>(day.day())), zone);
}

Gtk::Label* greyText(const std::string& name, const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->get_style_context()->add_class("dim-label");
  return label;
}

}  // namespace

// ref_ is the last member, so it is made after everything build() touches and destroyed before it.
TripLabelCard::TripLabelCard(fw::ProviderContainer& container, std::string vehicleId)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      vehicleId_(std::move(vehicleId)),
      reference_(container.read(instantClockProvider)()),
      days_dropdown_("trip-label-day", ""),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  title_.set_name("trip-label-title");
  title_.set_xalign(0);
  days_dropdown_.signalChanged().connect(sigc::mem_fun(*this, &TripLabelCard::onDayChosen));
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(days_dropdown_, Gtk::PACK_SHRINK);
  pack_start(slot_, Gtk::PACK_SHRINK);
  show_all_children();
  // The first fill happens only now, with the title, drop-down and slot already packed and the day
  // signal connected.
  ref_.rebuild();
}

TripLabelCard::~TripLabelCard() = default;

// An index outside days_ gives an empty text, as does any index while days_ is still unfilled.
std::string TripLabelCard::dayText(int index) const {
  return index >= 0 && index < static_cast<int>(days_.size()) ? isoDate(days_[static_cast<std::size_t>(index)]) : "";
}

// The weekday number runs from 1 for Monday to 7 for Sunday: 5 March 2024, a Tuesday, looks up
// weekday 2 and month 3, with the day written unpadded as "5".
std::string TripLabelCard::dayName(std::chrono::year_month_day day, std::string_view language) {
  const std::chrono::weekday weekday{std::chrono::sys_days(day)};
  const int dayOfWeek = static_cast<int>(weekday.iso_encoding());
  return asciiDigits(std::string(shortWeekdayName(dayOfWeek, language)) + " " +
                     std::to_string(static_cast<unsigned>(day.day())) + " " +
                     std::string(shortMonthName(static_cast<int>(static_cast<unsigned>(day.month())), language)));
}

// A label's day may carry a time, so "2024-03-05T12:00:00Z" is cut to "2024-03-05" before
// comparing. The loop runs to the end, so of several labels for the same day the last one in the
// list wins.
std::optional<TripLabel> TripLabelCard::labelOfSelectedDay(const std::vector<TripLabel>& labels) const {
  const std::string wanted = dayText(selected_);
  std::optional<TripLabel> found;
  for (const TripLabel& label : labels) {
    if (label.vehicleId != vehicleId_) continue;
    const std::string day = label.day.size() >= 10 ? label.day.substr(0, 10) : label.day;
    if (day == wanted) found = label;
  }
  return found;
}

void TripLabelCard::onDayChosen() {
  // build() changes the options itself; without this check a signal raised by that refill could
  // reset selected_ and start a rebuild inside the running one.
  if (filling_) return;
  const std::string chosen = days_dropdown_.selected();
  // The option values are the indexes "0" to "6" written by build(), so the text parses as a
  // number. No selection falls back to today.
  selected_ = chosen.empty() ? 0 : std::stoi(chosen);
  ref_.rebuild();
}

void TripLabelCard::build() {
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) {
    // Without a query onPurposeChosen() returns early, so nothing can be saved while there is no
    // organisation.
    query_.reset();
    hide();
    return;
  }
  show();
  zone_ = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);
  const bool mayManage = ref_.watch(hasOrgPermissionProvider("gps.history.manage"));

  // The date depends on the zone: a reference of 23:30 UTC already falls on the next day at UTC+2.
  const std::chrono::year_month_day today = orgToday(
      zone_, Glib::DateTime::create_now_utc(static_cast<gint64>(std::chrono::system_clock::to_time_t(reference_))));
  days_.clear();
  // Subtracting on sys_days crosses month ends correctly: one day before 1 March 2024 is 29
  // February. Index 0 is today and the back is the oldest day.
  for (int i = 0; i < kDays; ++i) days_.push_back(std::chrono::sys_days(today) - std::chrono::days(i));
  // The range starts at the beginning of the oldest day and ends at the reference instant, not at
  // the end of today. With today 5 March 2024 it starts on 28 February.
  query_ = TripLabelQuery{*orgId, vehicleId_, isoOf(dayStart(days_.back(), zone_)), isoInstant(reference_)};

  title_.set_markup("<b>" + Glib::Markup::escape_text(tr("tripLabelTitle", language)) + "</b>");
  filling_ = true;
  days_dropdown_.clearOptions();
  for (int i = 0; i < kDays; ++i) {
    const std::string text = i == 0   ? tr("tripLabelToday", language)
                             : i == 1 ? tr("tripLabelYesterday", language)
                                      : dayName(days_[static_cast<std::size_t>(i)], language);
    days_dropdown_.addOption(std::to_string(i), text);
  }
  days_dropdown_.setSelected(std::to_string(selected_));
  filling_ = false;

  const auto labels = ref_.watch(tripLabelsProvider(*query_));
  // get_children() returns a list of its own, so removing widgets does not disturb the loop.
  for (Gtk::Widget* child : slot_.get_children()) slot_.remove(*child);
  // A held value takes precedence over an error, so the failure text appears only when there is no
  // list to show.
  const auto held = labels.valueOrNull();
  if (!held && !labels.hasError()) {
    auto* bar = Gtk::make_managed<fw::ui::ProgressLine>();
    bar->set_name("trip-label-loading");
    slot_.pack_start(*bar, Gtk::PACK_SHRINK);
  } else if (!held) {
    logShownFailure("the trip purposes could not be loaded", labels.exception(), loggedFailure_);
    slot_.pack_start(*greyText("trip-label-failed",
                               tr(isForbiddenError(labels.exception()) ? "opsNoPermission" : "errLoad", language)),
                     Gtk::PACK_SHRINK);
  } else {
    current_ = labelOfSelectedDay(*held);
    const std::string purpose = current_ ? current_->purpose : "";
    if (mayManage) {
      auto* choice = Gtk::make_managed<fw::ui::SegmentedChoice>("trip-label-purpose");
      // A day without a label matches the empty last entry, while a purpose missing from the table
      // leaves -1 and no segment selected.
      int chosen = -1;
      for (std::size_t i = 0; i < kPurposes.size(); ++i) {
        choice->addOption(kPurposes[i].widget, tr(kPurposes[i].textKey, language));
        if (purpose == kPurposes[i].value) chosen = static_cast<int>(i);
      }
      // Selecting before the signal is connected keeps this initial choice from reaching
      // onPurposeChosen().
      if (chosen >= 0) choice->select(chosen);
      // A rebuild during a save makes a new control, which must be disabled again.
      choice->set_sensitive(!busy_);
      choice->signalSelected().connect(sigc::mem_fun(*this, &TripLabelCard::onPurposeChosen));
      slot_.pack_start(*choice, Gtk::PACK_SHRINK);
    } else {
      const char* key = purpose == "business"   ? "tripLabelBusiness"
                        : purpose == "personal" ? "tripLabelPersonal"
                                                : "tripLabelNone";
      auto* text = Gtk::make_managed<Gtk::Label>(tr(key, language));
      text->set_name("trip-label-readonly");
      text->set_xalign(0);
      slot_.pack_start(*text, Gtk::PACK_SHRINK);
    }
  }
  slot_.show_all_children();
}

void TripLabelCard::onPurposeChosen(int index) {
  // busy_ allows one save at a time, and change() dereferences query_, so it must be set here.
  if (index < 0 || index >= static_cast<int>(kPurposes.size()) || busy_ || !query_) return;
  const std::string value = kPurposes[static_cast<std::size_t>(index)].value;
  const std::string purpose = current_ ? current_->purpose : "";
  if (value == purpose) return;
  busy_ = true;
  // Takes effect at once, without waiting for a rebuild.
  for (Gtk::Widget* child : slot_.get_children()) child->set_sensitive(false);
  fw::spawn(change(this, lifetime_.token(), current_, value), "trip label: ");
}

// Runs beyond the life of the card if need be: what the save needs is copied out of self before
// the first co_await, and self is not used after it until alive has been checked.
fw::Task<void> TripLabelCard::change(TripLabelCard* self, fw::LifetimeToken alive, std::optional<TripLabel> label,
                                     std::string purpose) {
  fw::ProviderContainer& container = self->container_;
  const TripLabelQuery query = *self->query_;
  const std::string vehicleId = self->vehicleId_;
  // Noon lies well inside the day even when the clocks change. At UTC+9 it is 03:00 UTC on the
  // same date, whereas the day's start would be 15:00 UTC on the date before.
  const std::string day = isoOf(dayStart(self->days_.at(static_cast<std::size_t>(self->selected_)), self->zone_)
                                    .add_seconds(kMiddayOffsetSeconds));
  const std::shared_ptr<TripLabelRepository> repository = container.read(tripLabelRepositoryProvider);
  // The request is tied to the container's lifetime rather than the card's, so closing the card
  // does not cancel a save.
  const fw::Cancellable cancellable = container.lifetimeToken().cancellable();
  std::exception_ptr failure;
  try {
    if (!purpose.empty()) {
      fw::Task<TripLabel> putting = repository->putTripLabel(query.orgId, vehicleId, day, purpose, cancellable);
      co_await std::move(putting);
    } else if (label) {
      fw::Task<void> deleting = repository->deleteTripLabel(label->id, cancellable);
      co_await std::move(deleting);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (isCancellation(failure)) co_return;
  // Done before the alive check, because the cached list is out of date even when this card is
  // gone.
  if (!failure) container.invalidate(tripLabelsProvider(query));
  if (failure) logUnlessCancelled("trip label: ", "could not be saved", failure);
  if (!alive) co_return;
  // Must be cleared before the rebuild below, or the new control would stay disabled.
  self->busy_ = false;
  const std::string language = container.read(localeProvider);
  const std::string text = !failure                    ? tr("tripLabelSaved", language)
                           : isForbiddenError(failure) ? tr("opsNoPermission", language)
                                                       : failureText(language, failure, "tripLabelFailed");
  if (auto* host = fw::ui::WindowHost::of(*self)) host->snackBars().showMessage(text);
  // Also needed after a failure: the new control goes back to the purpose in the list instead of
  // the one that was clicked.
  self->ref_.rebuild();
}

}  // namespace app
