/*
 * Shows one truck's position in a row that is made once and then rewritten in place. The
 * constructor packs the row and asks for the first build. Later changes of the watched language,
 * zone or location lead back to build().
 */
#include "features/home/tracker_row.h"

#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/location_providers.h"
#include "data/wire/decimal_text.h"

namespace app {

TrackerRow::TrackerRow(fw::ProviderContainer& container, std::string vehicleId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      vehicleId_(std::move(vehicleId)),
      row_("driver-day-tracker", "", "", std::nullopt),
      ref_(container, [this] { build(); }) {
  pack_start(row_, Gtk::PACK_SHRINK);
  row_.show();
  ref_.rebuild();
}

void TrackerRow::build() {
  // All three watches come before the early return, so the row still follows a new language or
  // zone while it shows no position.
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto location = ref_.watch(locationProvider(vehicleId_));
  const Glib::ustring title = tr("trackTruckSource", language);
  const auto fix = location.valueOrNull();
  // An answer without a position reads (0, 0), which is no place to show.
  if (location.hasError() || !fix || !fix->hasPosition()) {
    row_.update(title, tr("emptyLocation", language), std::nullopt);
    return;
  }
  // Figures and times keep their order inside a right-to-left line.
  const std::string text =
      fix->stale
          ? tr("staleTag", language)
          : isolateLeftToRight(wire::fixedDecimals(fix->latitude, 5) + ", " + wire::fixedDecimals(fix->longitude, 5));
  // A stale fix keeps its time: only the coordinates give way to the tag.
  std::optional<std::string> time;
  if (!fix->fixTime.empty()) time = formatOrgIsolated(fix->fixTime, zone, language);
  row_.update(title, text, time);
}

}  // namespace app
