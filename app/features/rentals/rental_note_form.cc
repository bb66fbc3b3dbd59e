/*
 * Holds the state of the rental note sheet as typed texts and turns it into a draft to send.
 * start() fills it from a booking or from the engin handed over, the pick functions change a
 * choice together with the fields that depend on it, and draft() checks and converts the whole.
 * Numbers stay text until amounts() or draft() reads them through rentalDec() and rentalInt().
 * With a booking, engin() goes by the booking's vehicle and enginId is not consulted.
 */
#include "features/rentals/rental_note_form.h"

#include <text/trimmed_text.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "components/fleet_values.h"
#include "data/fleet/fleet_row.h"
#include "data/production/production_format.h"

namespace app {

namespace {

// Whole numbers a double holds exactly, and far past any count a note bills.
constexpr double kIntLimit = 1e15;

}  // namespace

std::optional<Glib::Date> rentalDayOf(const std::string& text) {
  // The shape is checked first, so std::stoi below sees digits only: it cannot throw, and a sign
  // or a blank cannot slip through.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // The month's length depends on the year: "2024-02-29" reads, while "2023-02-29" has 29 > 28 and
  // gives none. The month was checked above because GLib needs a valid one for this lookup.
  if (!Glib::Date::valid_day(static_cast<Glib::Date::Day>(day)) ||
      day > Glib::Date::get_days_in_month(static_cast<Glib::Date::Month>(month), static_cast<Glib::Date::Year>(year)))
    return std::nullopt;
  return Glib::Date(static_cast<Glib::Date::Day>(day), static_cast<Glib::Date::Month>(month),
                    static_cast<Glib::Date::Year>(year));
}

// The year is padded to four digits, 987 becoming "0987", so the text has the ten characters that
// rentalDayOf() and refsOk() expect.
std::string rentalDayText(const Glib::Date& day) {
  std::string year = std::to_string(day.get_year());
  while (year.size() < 4) year = "0" + year;
  return year + "-" + padTwo(day.get_month()) + "-" + padTwo(day.get_day());
}

std::vector<ConstructionSite> customerSitesByName(const std::vector<ConstructionSite>& sites,
                                                  const std::string& customerId) {
  std::vector<ConstructionSite> chosen;
  for (const ConstructionSite& site : sites)
    if (site.customerId == customerId) chosen.push_back(site);
  // Sites with the same name keep their incoming order. The comparison is by bytes, so "Zone"
  // comes before "atelier".
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const ConstructionSite& a, const ConstructionSite& b) { return a.name < b.name; });
  return chosen;
}

Glib::Date rentalToday() {
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  return Glib::Date(static_cast<Glib::Date::Day>(now.get_day_of_month()),
                    static_cast<Glib::Date::Month>(now.get_month()), static_cast<Glib::Date::Year>(now.get_year()));
}

std::string rentalNumOrEmpty(std::optional<double> value) { return value ? shortDecimal(*value) : std::string(); }

std::optional<double> rentalDec(const std::string& text) {
  const std::string trimmed = fw::trimmedText(text);
  // Refuses "1e3" before fleetNumber() gets to see it.
  if (trimmed.find_first_of("eE") != std::string::npos) return std::nullopt;
  return fleetNumber(trimmed);
}

std::optional<std::int64_t> rentalInt(const std::string& text) {
  const std::optional<double> value = rentalDec(text);
  // The range is tested before the cast, because converting a double that does not fit into the
  // integer type is undefined behaviour.
  if (!value || std::fabs(*value) > kIntLimit) return std::nullopt;
  return static_cast<std::int64_t>(std::round(*value));
}

RentalNoteForm RentalNoteForm::start(std::optional<PumpBooking> booking, std::optional<ApiVehicle> pump,
                                     std::vector<ApiVehicle> pumps, const std::string& rangeKey,
                                     const Glib::Date& today) {
  RentalNoteForm form;
  form.booking = std::move(booking);
  form.pump = std::move(pump);
  form.pumps = std::move(pumps);
  if (form.booking) {
    form.hours = rentalNumOrEmpty(form.booking->hours);
    form.volume = rentalNumOrEmpty(form.booking->volumeM3);
  } else if (form.pump) {
    form.enginId = form.pump->id;
  }
  // Needs booking, pump, pumps and enginId in place, since tariffOf() finds the vehicle through
  // engin(). An engin without a tariff leaves the price empty.
  form.price = rentalNumOrEmpty(form.tariffOf(form.basis));
  form.day = rentalDayOf(rentalRange(rangeKey).first).value_or(today);
  return form;
}

std::string RentalNoteForm::dayText() const { return rentalDayText(day); }

// No id means the engin handed over, and that one also wins over an entry of `pumps` with the same
// id. The pointer leads into this form: it is void once pump or pumps is changed or the form is
// gone.
const ApiVehicle* RentalNoteForm::enginById(const std::optional<std::string>& id) const {
  if (!id || (pump && pump->id == *id)) return pump ? &*pump : nullptr;
  for (const ApiVehicle& vehicle : pumps)
    if (vehicle.id == *id) return &vehicle;
  return nullptr;
}

const ApiVehicle* RentalNoteForm::engin() const { return enginById(booking ? booking->vehicleId : enginId); }

std::optional<double> RentalNoteForm::tariffOf(const std::string& basisOf) const {
  const ApiVehicle* vehicle = engin();
  if (!vehicle) return std::nullopt;
  return basisOf == "volume" ? vehicle->rentalVolumeRate : vehicle->rentalDayRate;
}

std::vector<ApiVehicle> RentalNoteForm::pumpChoices() const {
  std::vector<ApiVehicle> choices;
  std::set<std::string> seen;
  for (const ApiVehicle& vehicle : pumps)
    if (fleetKindOf(vehicle) == FleetKind::pump && seen.insert(vehicle.id).second) choices.push_back(vehicle);
  // The current engin is added even when it is of another kind or not in `pumps`, so that the list
  // can show the present choice. Offered pumps P1, P1 and P2 with engin T give P1, P2 and T.
  if (const ApiVehicle* current = engin(); current && !seen.count(current->id)) choices.push_back(*current);
  std::stable_sort(choices.begin(), choices.end(),
                   [](const ApiVehicle& a, const ApiVehicle& b) { return a.name < b.name; });
  return choices;
}

bool RentalNoteForm::refsOk() const {
  if (booking) return true;
  return enginId.has_value() && !customerId.empty() && dayText().size() == 10;
}

std::optional<RentalAmounts> RentalNoteForm::amounts() const {
  // The last three arguments have the same type, so a swap of rate, price and volume would compile
  // unnoticed. Text that does not read is passed as none.
  return rentalNoteAmounts(basis, rentalInt(days), rentalDec(tva), rentalDec(price), rentalDec(volume));
}

void RentalNoteForm::pickBasis(const std::string& to) {
  // Picking the current basis again must not overwrite a price the user typed.
  if (to == basis) return;
  basis = to;
  price = rentalNumOrEmpty(tariffOf(basis));
  errorKey.reset();
}

void RentalNoteForm::pickPump(const std::optional<std::string>& id) {
  if (id == enginId) return;
  // The old tariff has to be taken before enginId changes. With a tariff of 45000, a price of
  // "45000" follows the new engin, while a typed "40000" stays.
  const std::string offered = rentalNumOrEmpty(tariffOf(basis));
  enginId = id;
  if (price == offered) price = rentalNumOrEmpty(tariffOf(basis));
  errorKey.reset();
}

void RentalNoteForm::pickCustomer(const std::string& id, const std::optional<std::string>& name) {
  // Choosing the same customer again keeps the site and only refreshes the name.
  if (id != customerId) siteId.reset();
  customerId = id;
  customerName = name;
  errorKey.reset();
}

std::optional<RentalNoteDraft> RentalNoteForm::draft() {
  // The amounts are checked before the references, so one error shows at a time. Hours take no
  // part in the amounts and may stay empty.
  if (!amounts()) {
    errorKey = basis == "volume" ? "bonNeedVolume" : "bonNeedDays";
    return std::nullopt;
  }
  if (!refsOk()) {
    errorKey = "bonNeedRefs";
    return std::nullopt;
  }
  RentalNoteDraft draft;
  draft.basis = basis;
  if (basis == "day") draft.days = rentalInt(days).value_or(1);
  draft.hours = rentalDec(hours);
  draft.volumeM3 = rentalDec(volume);
  draft.unitPrice = rentalDec(price);
  draft.tvaRate = rentalDec(tva);
  const std::string trimmedNotes = fw::trimmedText(notes);
  if (!trimmedNotes.empty()) draft.notes = trimmedNotes;
  draft.issue = issueNow;
  // With a booking these fields are left unset; the vehicle, customer, site and date are only sent
  // for a note that stands alone.
  if (!booking) {
    draft.vehicleId = enginId;
    draft.customerId = customerId;
    draft.constructionSiteId = siteId;
    draft.date = dayText();
  }
  errorKey.reset();
  return draft;
}

}  // namespace app
