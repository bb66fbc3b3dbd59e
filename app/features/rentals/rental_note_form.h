#pragma once

#include <glibmm/date.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/rentals/pump_bookings.h"
#include "data/rentals/rental_amounts.h"
#include "data/rentals/rental_notes.h"
#include "data/sites/construction_site.h"

namespace app {

// A number offered in a field: no decimals when whole, else one (1234.56 is "1234.6");
// none is "".
std::string rentalNumOrEmpty(std::optional<double> value);

// A "yyyy-MM-dd" day, none when the text is not one; and back.
std::optional<Glib::Date> rentalDayOf(const std::string& text);
std::string rentalDayText(const Glib::Date& day);
// The desktop's local date now.
Glib::Date rentalToday();

// The sites of the customer, sorted by name in plain code-unit order.
std::vector<ConstructionSite> customerSitesByName(const std::vector<ConstructionSite>& sites,
                                                  const std::string& customerId);

// A typed number: trimmed, "," read as ".", in plain decimal notation (no exponent, no
// blank inside: "1 000" does not read).
std::optional<double> rentalDec(const std::string& text);

// rentalDec rounded to a whole number, halves away from zero.
std::optional<std::int64_t> rentalInt(const std::string& text);

// What the rental note sheet holds and decides, without widgets: the typed texts, the
// choices of a note with no booking, and the rules that change them.
struct RentalNoteForm {
  std::optional<PumpBooking> booking;
  std::optional<ApiVehicle> pump;  // the engin handed over
  std::vector<ApiVehicle> pumps;   // the vehicles on offer for a note with no booking

  std::string basis = "day";
  std::string days = "1";
  std::string hours;
  std::string volume;
  std::string price;
  std::string tva = "0";
  std::string notes;
  bool issueNow = true;
  Glib::Date day;
  std::optional<std::string> enginId;
  std::string customerId;
  std::optional<std::string> customerName;
  std::optional<std::string> siteId;
  std::optional<std::string> errorKey;  // the red line above the totals

  // The initial state: hours and volume from the booking, the price from the engin's
  // tariff per day, the day from the range key's first day (else `today`).
  static RentalNoteForm start(std::optional<PumpBooking> booking, std::optional<ApiVehicle> pump,
                              std::vector<ApiVehicle> pumps, const std::string& rangeKey, const Glib::Date& today);

  bool standalone() const { return !booking; }
  std::string dayText() const;
  const ApiVehicle* enginById(const std::optional<std::string>& id) const;
  const ApiVehicle* engin() const;
  std::optional<double> tariffOf(const std::string& basisOf) const;
  // The offered pumps (each id once, the first kept) and the engin, sorted by name.
  std::vector<ApiVehicle> pumpChoices() const;
  bool refsOk() const;
  std::optional<RentalAmounts> amounts() const;

  // Another basis offers its tariff in place of the typed price.
  void pickBasis(const std::string& to);
  // Another engin replaces the price only while it still shows the old engin's tariff.
  void pickPump(const std::optional<std::string>& id);
  // Another customer clears the site.
  void pickCustomer(const std::string& id, const std::optional<std::string>& name);

  // The draft to send, or none with `errorKey` set ("bonNeedVolume", "bonNeedDays",
  // "bonNeedRefs").
  std::optional<RentalNoteDraft> draft();
};

}  // namespace app
