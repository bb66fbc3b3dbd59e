#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The amounts a rental note will bill, computed as the user types them.
namespace app {

struct RentalAmounts {
  double amountHt = 0;
  double amountTtc = 0;
  double quantity = 0;  // days, or m³ to one decimal
  double tvaAmount = 0;

  bool operator==(const RentalAmounts&) const = default;
};

// None without a price above 0, for "volume" without a volume above 0 and up to 5000 m³,
// for any other basis without 1 to 366 days. Otherwise on doubles, R rounding halves away
// from zero: q = R(v × 10) / 10 or the days; ht = R(p × q × 100) / 100;
// tva = R(ht × r / 100 × 100) / 100 (r none is 0); ttc = R((ht + tva) × 100) / 100.
std::optional<RentalAmounts> rentalNoteAmounts(const std::string& basis, std::optional<std::int64_t> days,
                                               std::optional<double> tvaRate, std::optional<double> unitPrice,
                                               std::optional<double> volumeM3);

}  // namespace app
