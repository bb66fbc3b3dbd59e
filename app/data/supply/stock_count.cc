/*
 * Reads stock counts and their lines from the server's JSON and works out how far a count has got.
 * The server may send its own tallies, the lines, or both; fromJson stores the two independently,
 * and doneLines() chooses between them when asked.
 */
#include "data/supply/stock_count.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>
#include "base/time/json_instant.h"
#include "data/supply/supply_names.h"
#include "data/supply/wrapped_record.h"

namespace app::supply {

StockCountLine StockCountLine::fromJson(const fw::Json& row) {
  StockCountLine line;
  line.id = fw::json::text(row, "id");
  // The stored names come before the row's free description, which is used only when none of them
  // has text.
  line.name = fw::json::firstTrimmedTextOf({fw::json::member(row, "name"),
                                            fw::json::member(fw::json::memberOrNull(row, "stockItem"), "name"),
                                            fw::json::member(fw::json::memberOrNull(row, "plantMaterial"), "name"),
                                            fw::json::member(row, "description")})
                  .value_or("");
  line.unit = goodsText(row, "unit", "unit");
  line.expected = fw::json::optionalFiniteReal(row, "expected").value_or(0);
  // An unset value marks a line as not counted yet, which doneLines() relies on; defaulting it to
  // 0 would make every line look done.
  line.counted = fw::json::optionalFiniteReal(row, "counted");
  line.location = fw::json::firstTrimmedTextOf(
      {fw::json::member(row, "location"), fw::json::member(fw::json::memberOrNull(row, "stockItem"), "location")});
  return line;
}

// The server's tally wins even if the lines disagree with it. Without one, lines counted as 5, 0
// and unset give 2.
std::int64_t StockCount::doneLines() const {
  if (countedCount) return *countedCount;
  std::int64_t done = 0;
  for (const StockCountLine& line : lines)
    if (line.counted) ++done;
  return done;
}

StockCount StockCount::fromJson(const fw::Json& row) {
  StockCount count;
  count.id = fw::json::text(row, "id");
  count.scope = fw::json::optionalNonEmptyText(row, "scope").value_or("parts");
  count.status = fw::json::optionalNonEmptyText(row, "status").value_or("open");
  count.startedAt = localInstantOf(fw::json::firstMember(row, {"startedAt", "createdAt"}));
  for (const fw::Json& line : fw::json::replyObjects(row, {"lines"}))
    count.lines.push_back(StockCountLine::fromJson(line));
  // Stays unset when neither source has it; the number of lines read is not put in its place.
  count.lineCount = fw::json::optionalTruncatedInteger(row, "lineCount");
  if (!count.lineCount)
    count.lineCount = fw::json::optionalTruncatedInteger(fw::json::memberOrNull(row, "_count"), "lines");
  // Must stay unset when missing, since a 0 here would stop doneLines() from looking at the lines.
  count.countedCount = fw::json::optionalTruncatedInteger(row, "countedCount");
  return count;
}

std::vector<StockCount> StockCount::parseList(const fw::Json& body) {
  std::vector<StockCount> counts;
  for (const fw::Json& row : fw::json::replyObjects(body, {"counts"})) counts.push_back(fromJson(row));
  return counts;
}

StockCount StockCount::parseOne(const fw::Json& body) { return fromJson(unwrapRecord(body, "count")); }

}  // namespace app::supply
