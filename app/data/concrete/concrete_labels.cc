/*
 * Turns statuses, plan times, volumes and truck or pump options into the texts and colours shown
 * on screen. Two constant tables map a status to a translation key and a colour, and one lookup
 * serves both. The functions taking a Ref fetch the language, and for times the zone, from
 * providers and pass them to functions that take them as plain arguments. Nothing here keeps state
 * between calls.
 */
#include "data/concrete/concrete_labels.h"

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr std::uint32_t kGrey = 0xFF94A3B8;
constexpr std::string_view kDefaultZone = "Africa/Algiers";

struct StatusStyle {
  std::string_view status;
  std::string_view key;
  std::uint32_t color;
};

constexpr StatusStyle kOrderStatuses[] = {
    {"pending", "planOrderPending", 0xFF6364F1},
    {"confirmed", "planOrderConfirmed", 0xFF3B82F6},
    {"scheduled", "planOrderScheduled", 0xFF3B82F6},
    {"in_progress", "planOrderInProgress", 0xFF14B8A7},
    {"partially_delivered", "planOrderPartial", 0xFF14B8A7},
    {"completed", "planOrderCompleted", 0xFF16A34A},
    {"cancelled", "planOrderCancelled", 0xFFF87171},
    {"postponed", "planOrderPostponed", 0xFFF87171},
};

// Kept apart from the order table because the same status can need another key: "cancelled" is
// planOrderCancelled there and planStatusCancelled here.
constexpr StatusStyle kTripStatuses[] = {
    {"planned", "planStatusPlanned", 0xFF3B82F6},     {"loading", "planStatusLoading", 0xFF14B8A7},
    {"loaded", "planStatusLoaded", 0xFF14B8A7},       {"in_transit", "planStatusInTransit", 0xFF14B8A7},
    {"arrived", "planStatusArrived", 0xFF14B8A7},     {"delivered", "planStatusDelivered", 0xFF16A34A},
    {"cancelled", "planStatusCancelled", 0xFFF87171},
};

// N is deduced from the table, so a row can be added without touching this. The match is exact,
// case included. The pointer leads into a constant table and stays valid after the call; null
// means the status is not listed.
template <std::size_t N>
const StatusStyle* styleOf(const StatusStyle (&table)[N], std::string_view status) {
  for (const StatusStyle& style : table)
    if (style.status == status) return &style;
  return nullptr;
}

std::string namePart(const std::string& name, const std::optional<std::string>& plate) {
  if (plate && !plate->empty()) return name + " · " + *plate;
  return name;
}

// Any word other than the two tested, an empty one included, reads as unavailable.
std::string availabilityWord(std::string_view availability, std::string_view language) {
  if (availability == "available") return tr("planAvailable", language);
  if (availability == "busy") return tr("planBusy", language);
  return tr("planUnavailable", language);
}

}  // namespace

std::string orderStatusKey(std::string_view status) {
  const StatusStyle* style = styleOf(kOrderStatuses, status);
  return std::string(style ? style->key : status);
}

std::string tripStatusKey(std::string_view status) {
  const StatusStyle* style = styleOf(kTripStatuses, status);
  return std::string(style ? style->key : status);
}

std::string orderStatusLabel(fw::Ref& ref, std::string_view status) {
  return tr(orderStatusKey(status), ref.watch(localeProvider));
}

std::uint32_t orderStatusColor(std::string_view status) {
  const StatusStyle* style = styleOf(kOrderStatuses, status);
  return style ? style->color : kGrey;
}

std::string tripStatusLabel(fw::Ref& ref, std::string_view status) {
  return tr(tripStatusKey(status), ref.watch(localeProvider));
}

std::uint32_t tripStatusColor(std::string_view status) {
  const StatusStyle* style = styleOf(kTripStatuses, status);
  return style ? style->color : kGrey;
}

// The dash depends on neither zone nor language, so it is returned before either provider is
// watched.
std::string formatPlanTime(fw::Ref& ref, const std::optional<std::string>& value) {
  if (!value || value->empty()) return "—";
  std::string zone = ref.watch(orgTimezoneProvider);
  // An organisation without a zone gets the default one, so the formatter is not handed an empty
  // name.
  if (zone.empty()) zone = kDefaultZone;
  return formatPlanTimeIn(value, zone, ref.watch(localeProvider));
}

std::string formatPlanTimeIn(const std::optional<std::string>& value, std::string_view zone,
                             std::string_view language) {
  if (!value || value->empty()) return "—";
  return formatOrg(*value, zone, language);
}

// Splits at the dashes and joins the pieces in reverse: "2024-05-07T08:00" is cut to "2024-05-07",
// split into 2024, 05 and 07, and comes out as "07/05/2024".
std::string formatPlanDate(std::string_view value) {
  std::string_view day = value;
  if (value.size() >= 11 && value[10] == 'T') day = value.substr(0, 10);
  std::string_view parts[3];
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = day.find('-', start);
    // A third dash means a fourth piece; leaving here also keeps the write below inside parts.
    if (count == 3) return std::string(value);
    parts[count++] = day.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  // Too few pieces, as in "2024-05", give the text back as it came.
  if (count != 3) return std::string(value);
  std::string out(parts[2]);
  out += "/";
  out += parts[1];
  out += "/";
  out += parts[0];
  return out;
}

std::string planVolume(double m3, std::string_view language) { return formatQuantity(m3, "m³", language, 2); }

// The planned volume comes first in the string in both directions; only the arrow character
// differs, because arrows are not mirrored in right-to-left text. Planned 8 and delivered 7.5 give
// "8 m³ → 7,5 m³" in French.
std::string planVolumePair(double plannedM3, const std::optional<double>& deliveredM3, std::string_view language) {
  std::string text = planVolume(plannedM3, language);
  if (deliveredM3) text += (language == "ar" ? " ← " : " → ") + planVolume(*deliveredM3, language);
  return text;
}

std::string truckOptionLabel(fw::Ref& ref, const TruckOption& truck) {
  return truckOptionLabelIn(truck, ref.watch(localeProvider));
}

std::string truckOptionLabelIn(const TruckOption& truck, std::string_view language) {
  std::string label = namePart(truck.name, truck.plate);
  if (truck.capacityM3) label += " — " + planVolume(*truck.capacityM3, language);
  label += " (" + availabilityWord(truck.availability, language);
  if (truck.tripsToday >= 1) label += " · " + tr("planTripsToday", language) + " " + std::to_string(truck.tripsToday);
  return label + ")";
}

std::string fleetPumpLabelIn(const FleetPumpOption& pump, std::string_view language) {
  std::string label = namePart(pump.name, pump.plate);
  if (pump.boomMeters) label += " — " + formatQuantity(*pump.boomMeters, "m", language);
  label += " (" + availabilityWord(pump.availability, language);
  // What the pump is busy with is shown whenever it is present, whatever the availability word
  // says; a kind other than "booking" is worded as an order.
  if (pump.busyWith) {
    label += " · ";
    label += tr(pump.busyWith->kind == "booking" ? "planPumpBooked" : "planPumpOnOrder", language);
    label += " " + pump.busyWith->ref;
  }
  return label + ")";
}

}  // namespace app
