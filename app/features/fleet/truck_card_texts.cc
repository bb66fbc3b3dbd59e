/*
 * Turns a fleet row into the glyph, text and tone of its GPS, papers and driver chips. The
 * functions keep no state: language and current time are passed in, and the result is a plain
 * value. sinceFix words the age of a position, which gpsChipLook appends to the offline text.
 * Absent data leads to a neutral text or, for papers, to no chip.
 */
#include "features/fleet/truck_card_texts.h"

#include <ui/lucide.h>

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/time/iso_date_time.h"
#include "base/time/rtl_text.h"
#include "components/locale_direction.h"
#include "data/auth/session_failure.h"

namespace app {

namespace {

// A count with its unit kept in one piece: left to right in English and French; inside
// Arabic, whose texts hold Arabic words, in the direction of the text itself (a
// first-strong isolate), so that "3 h" does not read "h 3".
std::string isolatedIn(const std::string& language, const std::string& text) {
  if (LocaleDirection::of(language) != Gtk::TEXT_DIR_RTL) return isolateLeftToRight(text);
  // U+2068 opens the isolate and the constant closes it; without the closing mark it would run on
  // into whatever text follows.
  return "\u2068" + text + std::string(popDirectionalIsolate);
}

namespace icons = fw::ui::lucide;

constexpr double kMovingKmh = 5;
// Microseconds, the unit in which Glib::DateTime::difference counts.
constexpr std::int64_t kMinute = 60LL * 1000000;

std::string counted(const char* key, std::int64_t n, const std::string& language) {
  return fillCount(tr(key, language), n);
}

std::string withDetail(const char* key, const std::string& detail, const std::string& language) {
  return tr(key, language) + " · " + detail;
}

}  // namespace

std::optional<std::string> sinceFix(const std::string& language, const std::string& fixTime,
                                    const Glib::DateTime& now) {
  const auto fix = parseIsoDateTime(fixTime);
  if (!fix) return std::nullopt;
  // Whole minutes, rounded toward zero. A fix slightly ahead of now gives a negative number and so
  // reads as "now" below.
  const std::int64_t minutes = now.difference(*fix) / kMinute;
  if (minutes < 1) return tr("flAgoNow", language);
  if (minutes < 60) return formatDuration(minutes, language);
  // From an hour on, the minutes are dropped: 90 minutes become 1 hour, passed on as 60. Days
  // begin at 48 hours, so the smallest day count is 2; 71 hours still give 2.
  const std::int64_t hours = minutes / 60;
  if (hours < 48) return formatDuration(hours * 60, language);
  return isolatedIn(language, counted("flAgoDay", hours / 24, language));
}

ChipLook gpsChipLook(const FleetRow& row, const std::string& language, const Glib::DateTime& now) {
  switch (row.gps) {
    case FleetGps::connected: {
      // A connected row without a location counts as standing. The comparison is strict, so
      // exactly 5 km/h is not yet moving and shows no speed.
      const double speed = row.location ? row.location->speedKmh : 0;
      if (speed > kMovingKmh) {
        return {icons::truck, withDetail("flGpsConnected", formatSpeed(speed, language), language), FleetTone::green};
      }
      return {icons::radio, tr("flGpsConnected", language), FleetTone::green};
    }
    case FleetGps::offline: {
      const std::string fixTime = row.location ? row.location->fixTime : std::string();
      // A missing or unreadable fix time leaves the plain offline text without an age.
      const auto age = fixTime.empty() ? std::nullopt : sinceFix(language, fixTime, now);
      return {icons::wifiOff, age ? withDetail("flGpsOffline", *age, language) : tr("flGpsOffline", language),
              FleetTone::amber};
    }
    case FleetGps::none:
      return {icons::mapPin, tr("flGpsNone", language), FleetTone::grey};
    case FleetGps::unknown:
      // Unknown gets the neutral tracker text after the switch, kept apart from none, which states
      // that there is no GPS.
      break;
  }
  return {icons::locateFixed, tr("vehOvTracker", language), FleetTone::grey};
}

std::optional<ChipLook> papersChipLook(const FleetRow& row, bool papersKnown, const std::string& language) {
  // No chip at all while the papers are not known, rather than a green one that would claim they
  // are in order.
  if (!papersKnown || !row.papers) return std::nullopt;
  const VehiclePapersStatus& p = *row.papers;
  // Only the worst state is shown, with its own count: 2 expired and 3 expiring papers give a red
  // chip that says 2.
  if (p.worst == "expired")
    return ChipLook{icons::calendar, pluralText("flPapersExpiredN", p.expired, language), FleetTone::red};
  if (p.worst == "missing")
    return ChipLook{icons::circleHelp, pluralText("flPapersMissingN", p.missing, language), FleetTone::grey};
  if (p.worst == "expiring")
    return ChipLook{icons::clock, pluralText("flPapersExpiringN", p.expiring, language), FleetTone::amber};
  return ChipLook{icons::circleCheck, tr("flPapersOk", language), FleetTone::green};
}

ChipLook driverChipLook(const FleetRow& row, const std::string& language) {
  if (!row.vehicle.driver) return {icons::user, tr("flNoDriver", language), FleetTone::grey};
  const std::string name = fw::trimmedText(row.vehicle.driver->name);
  // A driver whose name is blank after trimming still gets the blue chip, with a dash, so the row
  // does not read as having no driver.
  return {icons::user, name.empty() ? std::string("—") : name, FleetTone::blue};
}

}  // namespace app
