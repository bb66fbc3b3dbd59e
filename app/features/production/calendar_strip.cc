/*
 * Fills a horizontal box with one button for each of seven days and keeps a plain-data copy of
 * what each shows in cells_, written in the same pass. The constructor runs the first build
 * through ref_, and a change in the language, a month's calendar or the clock, all watched in
 * build(), leads to another one. Volumes of the watched months are merged into one map keyed by
 * day text, and the same kind of text decides which cell is selected and which is today.
 */
#include "features/production/calendar_strip.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/release_child.h>

#include <map>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "components/fixed_style.h"
#include "data/production/calendar_strip_days.h"
#include "data/production/production_format.h"
#include "data/production/production_providers.h"
#include "features/production/production_board_hooks.h"

namespace app {

namespace {

constexpr const char* kAmber = "#F59E0B";
constexpr const char* kDivider = "rgba(100,116,139,0.35)";

Gtk::Label* cellLine(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(*label, "* { " + css + " }");
  return label;
}

}  // namespace

CalendarStrip::CalendarStrip(fw::ProviderContainer& container, Glib::DateTime selected,
                             std::function<void(Glib::DateTime)> onPick)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6),
      selected_(std::move(selected)),
      onPick_(std::move(onPick)),
      ref_(container, [this] { build(); }) {
  set_name("calendar-strip");
  set_homogeneous(true);
  ref_.rebuild();
}

void CalendarStrip::build() {
  // A rebuild starts from an empty box and an empty list; without this a second run would append
  // seven more buttons.
  fw::ui::releaseChildren(*this);
  cells_.clear();
  const std::string language = ref_.watch(localeProvider);
  const std::array<Glib::DateTime, 7> days = calendarStripDays(selected_);
  std::map<std::string, CalendarDay> volumes;
  // A week across a month's end, such as 29 January to 4 February, needs two calendars. Their
  // entries can share one map because the map is searched by the whole day key, not by the day
  // number.
  for (const std::string& month : calendarStripMonths(days)) {
    const auto calendar = ref_.watch(productionCalendarProvider(month));
    if (const auto value = calendar.valueOrNull(); value && !calendar.hasError())
      volumes.insert(value->begin(), value->end());
  }
  const std::string today = planDayKey(ref_.watch(boardClockProvider)());
  const std::string chosen = planDayKey(selected_);
  const auto& weekdays = weekdayAbbreviations(language);
  for (const Glib::DateTime& day : days) {
    Cell cell;
    cell.ymd = planDayKey(day);
    // GLib counts Monday as 1 and Sunday as 7, so the index runs from 0 to 6 and the table has to
    // start with Monday.
    cell.weekday = std::string(weekdays[static_cast<std::size_t>(day.get_day_of_week() - 1)]);
    cell.dayOfMonth = std::to_string(day.get_day_of_month());
    const auto found = volumes.find(cell.ymd);
    // A day without an entry shows a dash, while an entry of zero is still formatted as a
    // quantity.
    cell.volume = found != volumes.end() ? formatQuantity(found->second.volumeM3, "m³", language, 1) : "\u2014";
    cell.selected = cell.ymd == chosen;
    cell.today = cell.ymd == today;
    cells_.push_back(cell);

    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name("cal-cell-" + cell.ymd);
    button->set_relief(Gtk::RELIEF_NONE);
    const std::string ink = cell.selected ? "color: #000000;" : "";
    applyFixedStyle(*button, std::string("* { border-radius: 12px; padding: 4px 2px; border: 1px solid ") +
                                 (cell.today ? kAmber : kDivider) +
                                 (cell.selected ? std::string("; background: ") + kAmber : std::string()) + "; }");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->pack_start(*cellLine(cell.weekday, "font-size: 11px; " + ink), Gtk::PACK_SHRINK);
    column->pack_start(*cellLine(cell.dayOfMonth, "font-weight: 800; " + ink), Gtk::PACK_SHRINK);
    column->pack_start(*cellLine(cell.volume, "font-size: 10px; font-weight: 700; " +
                                                  (cell.selected ? ink : std::string("color: ") + kAmber + ";")),
                       Gtk::PACK_SHRINK);
    button->add(*column);
    // The day is captured by value because the array it comes from ends with build().
    button->signal_clicked().connect([this, day] {
      if (onPick_) onPick_(day);
    });
    pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  }
  show_all_children();
}

}  // namespace app
