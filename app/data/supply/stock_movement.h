#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

// The supply module's models.
namespace app::supply {

// One movement of a stock item. Distinct from the silo's movement of the production data:
// every value is tolerated (a wrong kind becomes none, "" or 0), texts are trimmed and a
// blank text is none.
struct StockMovement {
  std::string id;    // "" when absent or null
  std::string kind;  // "" when absent or null
  double quantity = 0;
  std::optional<double> quantityAfter;
  std::optional<std::string> workOrderCode;  // `workOrderCode`, else an object `workOrder`'s `code`
  std::optional<std::string> note;
  std::optional<Glib::DateTime> createdAt;  // local time
  // `createdByName`, else the name of `createdBy`: a string, or an object's first non-blank
  // `fullName`, `name` or `displayName`, else its `firstName` and `lastName`, else `email`.
  std::optional<std::string> createdByName;

  static StockMovement fromJson(const fw::Json& value);

  // The rows of an answer: the answer itself when it is a list, else its `movements` when
  // that is a list; none otherwise. Each row that is an object is read, in order.
  static std::vector<StockMovement> parseList(const fw::Json& answer);

  bool operator==(const StockMovement&) const = default;
};

}  // namespace app::supply
