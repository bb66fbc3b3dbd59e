/*
 * Turns the report's figures into text lines, tones and cards, with no state of its own. The line,
 * tone and bar functions compute from one driver's or mixer's values, and driverCard() and
 * mixerCard() lay their results out. label() and toned() lie under the notes, pills, tiles and
 * cards: the first makes a styled label, the second marks it with a class for its tone. The
 * widgets are managed, so the caller must add what it gets to a container.
 */
#include "features/reports/rendement_cards.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <json/json_numbers.h>
#include <text/filled_text.h>
#include <text/letter_case.h>
#include <ui/card.h>
#include <ui/progress_line.h>

#include <algorithm>
#include <utility>

#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/time/bidi_isolate.h"
#include "components/fixed_style.h"

namespace app::rendement {

namespace {

Gtk::Label& label(const std::string& name, const std::string& text, const std::string& css = {}) {
  auto& made = *Gtk::make_managed<Gtk::Label>(text);
  made.set_name(name);
  made.set_xalign(0);
  made.set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(made, "label { " + css + " }");
  return made;
}

std::string colour(fw::ui::Color tone) { return "color: " + tone.css() + ";"; }

std::string lower(const std::string& key, const std::string& language) { return fw::lowerCasedText(tr(key, language)); }

// The tone as a style class ("tone-red"), so that what a label means can be read back.
template <class W>
W& toned(W& widget, fw::ui::Color tone) {
  // A tone that matches none of the five named here, grey included, is marked tone-grey, so a new
  // tone needs its own branch.
  const char* name = tone == Tone::red      ? "tone-red"
                     : tone == Tone::amber  ? "tone-amber"
                     : tone == Tone::blue   ? "tone-blue"
                     : tone == Tone::green  ? "tone-green"
                     : tone == Tone::orange ? "tone-orange"
                                            : "tone-grey";
  widget.get_style_context()->add_class(name);
  return widget;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3; when the rounding has no result, 0 is taken.
long long rounded(double value) { return fw::json::roundHalfAway(value).value_or(0); }

}  // namespace

// The ratio is scaled before it is rounded: 0.856 gives "86 %" and 1.2 gives "120 %", as nothing
// is capped.
std::string percent(double ratio) { return std::to_string(rounded(ratio * 100)) + " %"; }

std::string driverFiguresLine(const DriverRendement& d, const std::string& language) {
  std::string text = std::to_string(d.rotations) + " " + lower("rdmRotations", language);
  if (d.otherRotations >= 1) text += " (" + std::to_string(d.otherRotations) + " " + tr("rdmOutside", language) + ")";
  return text + " · " + formatQuantity(d.deliveredM3, "m³", language, 1) + " · " +
         formatQuantity(d.km, "km", language, 0);
}

std::string driverDaysLine(const DriverRendement& d, const std::string& language) {
  std::string text = std::to_string(d.daysPresent) + " " + tr("rdmDays", language) + " · " +
                     formatQuantity(d.workPerDay, "h", language, 1) + " " + tr("rdmWorkDay", language);
  // Without a mean distance the part is left out together with its label, rather than showing 0.
  if (d.avgStraightKm)
    text += " · " + tr("rdmAvgDistance", language) + " " + formatQuantity(*d.avgStraightKm, "km", language, 1);
  return text;
}

std::string mixerLine(const MixerRendement& t, const std::string& language) {
  // Hours a day: the unit of hours over the word for a day, kept after its number.
  const std::string hoursADay = unitLabel("h", language) + "/" + tr("rdmDay", language);
  // The sign ≈ marks the kilometres of a mixer that is not tracked as approximate. It stands
  // directly before the number.
  return std::to_string(t.doneTrips) + " " + tr("rdmNotes", language) + " · " +
         formatQuantity(t.deliveredM3, "m³", language, 1) + " · " + (t.tracked ? "" : "≈") +
         formatQuantity(t.km, "km", language, 0) + " · " + formatQuantity(t.workPerDay, hoursADay, language, 1) +
         " · " + std::to_string(t.daysWorked) + " " + tr("rdmDays", language);
}

// Each limit belongs to the upper tone: 1.0 is green, 0.8 amber and 0.79 grey. The index itself is
// compared, not its rounded percentage, so 0.996 reads "100 %" and is amber.
fw::ui::Color driverIndexTone(double workIndex) {
  if (workIndex >= 1.0) return Tone::green;
  if (workIndex >= 0.8) return Tone::amber;
  return Tone::grey;
}

fw::ui::Color mixerIndexTone(double workIndex) {
  if (workIndex >= 0.9) return Tone::green;
  if (workIndex >= 0.7) return Tone::amber;
  return Tone::red;
}

double driverBarFill(double workIndex) { return std::clamp(workIndex / 1.5, 0.0, 1.0); }

// One tone gives all three colours: weakly for the background, more strongly for the border and in
// full for the text.
Gtk::Widget& note(const std::string& name, const std::string& text, fw::ui::Color tone) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box.set_name(name);
  applyFixedStyle(box, "box { background-color: " + tone.withAlpha(12).css() + "; border: 1px solid " +
                           tone.withAlpha(40).css() + "; border-radius: 10px; padding: 10px 12px; }");
  box.pack_start(toned(label(name + "-text", text, colour(tone) + " font-size: 13px;"), tone), Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget& pill(const std::string& name, const std::string& text, fw::ui::Color tone) {
  auto& made =
      label(name, text,
            colour(tone) + " font-weight: bold; font-size: 12px; background-color: " + tone.withAlpha(15).css() +
                "; border-radius: 999px; padding: 3px 10px;");
  made.set_line_wrap(false);
  return toned(made, tone);
}

Gtk::Widget& kpi(const std::string& name, const std::string& labelText, const std::string& value,
                 const std::optional<std::string>& line, fw::ui::Color tone) {
  auto& tile = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 4);
  tile.set_name(name);
  tile.pack_start(label(name + "-label", labelText, colour(Tone::grey) + " font-size: 12px;"), Gtk::PACK_SHRINK);
  tile.pack_start(toned(label(name + "-value", value, colour(tone) + " font-size: 24px; font-weight: bold;"), tone),
                  Gtk::PACK_SHRINK);
  // Without a line the tile has two rows. A line too long for the tile is cut with an ellipsis, so
  // it adds one row at most.
  if (line) {
    auto& lineLabel = label(name + "-line", *line, colour(Tone::grey) + " font-size: 12px;");
    lineLabel.set_line_wrap(false);
    lineLabel.set_ellipsize(Pango::ELLIPSIZE_END);
    tile.pack_start(lineLabel, Gtk::PACK_SHRINK);
  }
  return tile;
}

// The whole card is the child of one button, so a tap anywhere on it runs onTap. The key built
// from the driver's id starts the names of the labels, bar and pills, which keeps them apart from
// those of other drivers' cards.
Gtk::Button& driverCard(const DriverRendement& d, const std::string& language, std::function<void()> onTap) {
  const std::string key = "rdm-driver-" + d.driverId;
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(key);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& header = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& name = label(key + "-name", d.name, "font-weight: bold; font-size: 15px;");
  name.set_hexpand(true);
  header.pack_start(name, Gtk::PACK_EXPAND_WIDGET);
  // The index is tested here and again for the bar: a driver without one gets a short grey text in
  // its place and no bar.
  if (d.workIndex)
    header.pack_end(toned(label(key + "-index", percent(*d.workIndex),
                                colour(driverIndexTone(*d.workIndex)) + " font-weight: bold;"),
                          driverIndexTone(*d.workIndex)),
                    Gtk::PACK_SHRINK);
  else
    header.pack_end(label(key + "-index", tr("rdmNotEnough", language), colour(Tone::grey) + " font-size: 12px;"),
                    Gtk::PACK_SHRINK);
  card.pack_start(header, Gtk::PACK_SHRINK);
  if (d.workIndex) {
    auto& bar = *Gtk::make_managed<fw::ui::ProgressLine>();
    bar.set_name(key + "-bar");
    bar.setFraction(driverBarFill(*d.workIndex));
    applyFixedStyle(bar, "progressbar progress { background-color: " + driverIndexTone(*d.workIndex).css() + "; }");
    card.pack_start(bar, Gtk::PACK_SHRINK);
  }
  card.pack_start(label(key + "-figures", driverFiguresLine(d, language)), Gtk::PACK_SHRINK);
  card.pack_start(label(key + "-days", driverDaysLine(d, language), colour(Tone::grey) + " font-size: 12px;"),
                  Gtk::PACK_SHRINK);

  auto& pills = *Gtk::make_managed<Gtk::FlowBox>();
  pills.set_name(key + "-pills");
  pills.set_selection_mode(Gtk::SELECTION_NONE);
  pills.set_column_spacing(6);
  pills.set_row_spacing(6);
  // There is a speed pill in either case, green at 0 and red from 1. The maximum takes the place
  // of {n} in its text and is left out when unknown.
  if (d.overspeedCount < 1) {
    pills.add(pill(key + "-pill-speed", "✓ " + tr("rdmNoSpeeding", language), Tone::green));
  } else {
    std::string text = "⚠ " + pluralText("rdmSpeedingCount", d.overspeedCount, language);
    if (d.maxSpeedKmh) text += " · " + fw::filled(tr("spdMax", language), "{n}", formatSpeed(*d.maxSpeedKmh, language));
    pills.add(pill(key + "-pill-speed", text, Tone::red));
  }
  if (d.driveEfficiency)
    pills.add(pill(key + "-pill-driving", tr("rdmDriving", language) + " " + percent(*d.driveEfficiency), Tone::blue));
  if (d.departuresCounted > 0)
    pills.add(pill(key + "-pill-ontime",
                   tr("rdmOnTime", language) + " " + std::to_string(d.onTimeDepartures) + "/" +
                       std::to_string(d.departuresCounted),
                   Tone::blue));
  // Both must hold: a coverage of at least one half, with a missing one taken as 0, and one event
  // or more. The detail screen tests the same limit, so the two must change together.
  if (d.harshCoverage.value_or(0) >= 0.5 && d.harshCount > 0)
    pills.add(pill(key + "-pill-harsh", std::to_string(d.harshCount) + " " + lower("rdmHarsh", language), Tone::amber));
  if (d.tripsWithoutGps > 0)
    pills.add(
        pill(key + "-pill-nogps", std::to_string(d.tripsWithoutGps) + " " + tr("rdmWithoutGps", language), Tone::grey));
  card.pack_start(pills, Gtk::PACK_SHRINK);
  button.add(card);
  button.signal_clicked().connect(std::move(onTap));
  return button;
}

// Unlike the driver's card, this one takes no tap handler and has no bar. The GPS pill follows the
// same tracked flag that drops the ≈ in mixerLine().
Gtk::Widget& mixerCard(const MixerRendement& t, const std::string& language) {
  const std::string key = "rdm-mixer-" + t.vehicleId;
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  card.set_name(key);
  auto& header = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header.pack_start(label(key + "-name", t.name, "font-weight: bold; font-size: 15px;"), Gtk::PACK_SHRINK);
  if (t.tracked) header.pack_start(pill(key + "-gps", "GPS", Tone::blue), Gtk::PACK_SHRINK);
  if (t.workIndex)
    header.pack_end(toned(label(key + "-index", percent(*t.workIndex),
                                colour(mixerIndexTone(*t.workIndex)) + " font-weight: bold;"),
                          mixerIndexTone(*t.workIndex)),
                    Gtk::PACK_SHRINK);
  else
    header.pack_end(label(key + "-index", "—", colour(Tone::grey)), Gtk::PACK_SHRINK);
  card.pack_start(header, Gtk::PACK_SHRINK);
  card.pack_start(label(key + "-line", mixerLine(t, language)), Gtk::PACK_SHRINK);
  if (t.notCounted > 0)
    card.pack_start(label(key + "-notcounted", std::to_string(t.notCounted) + " " + tr("rdmNoSitePosition", language),
                          colour(Tone::amber) + " font-size: 12px;"),
                    Gtk::PACK_SHRINK);
  return card;
}

}  // namespace app::rendement
