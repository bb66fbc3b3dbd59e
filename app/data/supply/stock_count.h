#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

namespace app::supply {

// One line of a stock count.
struct StockCountLine {
  std::string id;
  std::string name;  // "name", the stock item's, the plant material's, else "description"
  std::string unit;
  double expected = 0;
  std::optional<double> counted;
  std::optional<std::string> location;  // "location", else the stock item's

  static StockCountLine fromJson(const fw::Json& row);

  bool operator==(const StockCountLine&) const = default;
};

// One stock count (an inventory of the shelves).
struct StockCount {
  std::string id;
  std::string scope = "parts";              // also for an empty text
  std::string status = "open";              // also for an empty text
  std::optional<Glib::DateTime> startedAt;  // "startedAt", else "createdAt"
  std::vector<StockCountLine> lines;
  std::optional<std::int64_t> lineCount;  // "lineCount", else "_count"."lines"
  std::optional<std::int64_t> countedCount;

  bool isOpen() const { return status == "open"; }
  // `countedCount` when set, else the lines whose counted quantity is set (0 included).
  std::int64_t doneLines() const;

  static StockCount fromJson(const fw::Json& row);
  static std::vector<StockCount> parseList(const fw::Json& body);  // "counts"
  // One count, possibly wrapped under "count".
  static StockCount parseOne(const fw::Json& body);

  bool operator==(const StockCount&) const = default;
};

}  // namespace app::supply
