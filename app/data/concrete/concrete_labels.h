#pragma once

#include <state/ref.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/concrete/domain/concrete_plan.h"

// The texts and colours that every concrete screen shows alike: statuses, plan times and
// dates, volumes, and the one-line labels of a truck or a pump offered for a trip. The
// routines taking a Ref watch the language (and the organisation's zone), so that the
// calling widget rebuilds when they change.
namespace app {

// Order and trip statuses: their translated label, and their colour as ARGB. A status
// not listed is looked up as a key itself (so shown raw) and drawn grey.
std::string orderStatusLabel(fw::Ref& ref, std::string_view status);
std::uint32_t orderStatusColor(std::string_view status);
std::string tripStatusLabel(fw::Ref& ref, std::string_view status);
std::uint32_t tripStatusColor(std::string_view status);
// The keys behind the labels, for code that already holds the language.
std::string orderStatusKey(std::string_view status);
std::string tripStatusKey(std::string_view status);

// A server time on the organisation's clock, "yyyy-MM-dd HH:mm" with ASCII digits and no
// isolate marks; "—" for none or an empty text; a text that is no time unchanged.
std::string formatPlanTime(fw::Ref& ref, const std::optional<std::string>& value);
std::string formatPlanTimeIn(const std::optional<std::string>& value, std::string_view zone, std::string_view language);

// "yyyy-MM-dd" (or a date-time on that day) as "dd/MM/yyyy", with no zone conversion;
// any other text unchanged.
std::string formatPlanDate(std::string_view value);

// A volume with at most two decimals (halves away from zero), in its shortest form, and
// its unit in `language`: 8 m³, 7,5 m³, 7,26 m³ in French.
std::string planVolume(double m3, std::string_view language);
// A trip's planned volume, then an arrow and the delivered one when known; the arrow
// points from the first to the second in the language's direction of reading.
std::string planVolumePair(double plannedM3, const std::optional<double>& deliveredM3, std::string_view language);

// "Mixer 3 · AB-12 — 8 m³ (free · open runs 2)"; without a capacity the volume part is
// left out, without runs today the runs part.
std::string truckOptionLabel(fw::Ref& ref, const TruckOption& truck);
std::string truckOptionLabelIn(const TruckOption& truck, std::string_view language);
// "Pump 1 · AB-12 — 36 m (busy · booked B-7)".
std::string fleetPumpLabelIn(const FleetPumpOption& pump, std::string_view language);

}  // namespace app
