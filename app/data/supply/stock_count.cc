#include "data/supply/stock_count.h"

#include <nlohmann/json.hpp>

#include "data/supply/supply_coercers.h"

namespace app::supply {

using read::at;

StockCountLine StockCountLine::fromJson(const fw::Json& row) {
  StockCountLine line;
  line.id = read::s(at(row, "id"));
  line.name = read::firstSn({&at(row, "name"), &at(at(row, "stockItem"), "name"), &at(at(row, "plantMaterial"), "name"),
                             &at(row, "description")})
                  .value_or("");
  line.unit = read::ofGoods(row, "unit", "unit");
  line.expected = read::d(at(row, "expected"));
  line.counted = read::dn(at(row, "counted"));
  line.location = read::firstSn({&at(row, "location"), &at(at(row, "stockItem"), "location")});
  return line;
}

std::int64_t StockCount::doneLines() const {
  if (countedCount) return *countedCount;
  std::int64_t done = 0;
  for (const StockCountLine& line : lines)
    if (line.counted) ++done;
  return done;
}

StockCount StockCount::fromJson(const fw::Json& row) {
  StockCount count;
  count.id = read::s(at(row, "id"));
  count.scope = read::sOr(at(row, "scope"), "parts");
  count.status = read::sOr(at(row, "status"), "open");
  count.startedAt = read::t(read::firstPresent(row, {"startedAt", "createdAt"}));
  for (const fw::Json& line : rowsOf(row, "lines")) count.lines.push_back(StockCountLine::fromJson(line));
  count.lineCount = read::in(at(row, "lineCount"));
  if (!count.lineCount) count.lineCount = read::in(at(at(row, "_count"), "lines"));
  count.countedCount = read::in(at(row, "countedCount"));
  return count;
}

std::vector<StockCount> StockCount::parseList(const fw::Json& body) {
  std::vector<StockCount> counts;
  for (const fw::Json& row : rowsOf(body, "counts")) counts.push_back(fromJson(row));
  return counts;
}

StockCount StockCount::parseOne(const fw::Json& body) { return fromJson(unwrapRecord(body, "count")); }

}  // namespace app::supply
