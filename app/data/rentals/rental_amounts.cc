/*
 * Computes a rental note's amounts before and after tax from a unit price and a quantity in days
 * or m³, rounding each amount before the next one uses it.
 */
#include "data/rentals/rental_amounts.h"

#include <cmath>

namespace app {

std::optional<RentalAmounts> rentalNoteAmounts(const std::string& basis, std::optional<std::int64_t> days,
                                               std::optional<double> tvaRate, std::optional<double> unitPrice,
                                               std::optional<double> volumeM3) {
  const double price = unitPrice.value_or(0);
  // Written as a negated comparison so that NaN is refused along with zero and negative prices.
  if (!(price > 0)) return std::nullopt;
  double quantity = 0;
  if (basis == "volume") {
    const double volume = volumeM3.value_or(0);
    if (!(volume > 0) || volume > 5000) return std::nullopt;
    quantity = std::round(volume * 10) / 10;
  } else {
    const std::int64_t d = days.value_or(0);
    if (d < 1 || d > 366) return std::nullopt;
    quantity = static_cast<double>(d);
  }
  // For 3 days at 1250.5 with a rate of 20, ht is 3751.5, tva 750.3 and ttc 4501.8. The tax starts
  // from the rounded ht, so the total agrees with the two amounts shown.
  const double product = price * quantity;
  const double ht = std::round(product * 100) / 100;
  const double tva = std::round(((ht * tvaRate.value_or(0)) / 100) * 100) / 100;
  const double ttc = std::round((ht + tva) * 100) / 100;
  return RentalAmounts{ht, ttc, quantity, tva};
}

}  // namespace app
