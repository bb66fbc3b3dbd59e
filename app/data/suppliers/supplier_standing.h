#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

// How a supplier has served the plant, as the server sums it up and as buyers rated it:
// read alike by the supplier register and the supplier's own page.
namespace app::suppliers {

struct SupplierStats {
  std::int64_t orders = 0;
  std::int64_t openOrders = 0;
  std::optional<double> onTimeRate;    // a fraction
  std::optional<double> acceptedRate;  // a fraction
  std::optional<double> totalOrdered;  // dinars

  static SupplierStats fromJson(const fw::Json& value);
};

struct SupplierEvaluation {
  std::string id;
  double score = 0;
  std::int64_t delivery = 0;
  std::int64_t quality = 0;
  std::int64_t price = 0;
  std::int64_t service = 0;
  std::optional<std::string> comment;
  std::optional<Glib::DateTime> createdAt;  // local time

  static SupplierEvaluation fromJson(const fw::Json& row);
};

}  // namespace app::suppliers
