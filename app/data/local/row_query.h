#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/params.h"

namespace app {

// A narrowing of one scope's live rows that SQLite runs over members of the row's JSON,
// so that a screen reads the rows it shows rather than the whole scope. The members are
// named by the code, never by outside input, and must be plain identifiers (anything else
// is a programming error: std::logic_error); every value is bound.
//
// The expressions are written by memberExpression and dayExpression alone, so that the
// store's expression indexes (StoreIndexes) and the queries name the same text, which is
// what lets SQLite use an index.
class RowQuery {
 public:
  // The member's value, `json_extract(data, '$.member')` over the row's JSON.
  static std::string memberExpression(std::string_view member);
  // The member's JSON type ("text", "integer", ...; NULL when absent).
  static std::string typeExpression(std::string_view member);
  // The first ten characters of the member: the day of an ISO date or date-time.
  static std::string dayExpression(std::string_view member);

  // The member's place in the case-insensitive order of names (caseInsensitiveKey of its
  // text form, absent as empty), as a blob that SQLite compares byte by byte.
  static std::string nameKeyExpression(std::string_view member);

  // The SQL function that folds a text to Unicode lower case (defined on the store's
  // connections by RowTables::defineFunctions).
  static constexpr std::string_view kFoldFunction = "fold_case";
  // The SQL function of nameKeyExpression: it takes the member's JSON text, or NULL.
  static constexpr std::string_view kNameKeyFunction = "name_key";

  // Rows whose member is exactly this text (a number or another kind never matches).
  RowQuery& whereText(std::string_view member, std::string value);
  // Rows whose member, folded to lower case, holds `folded` (already folded by the caller).
  RowQuery& whereFoldedContains(std::string_view member, std::string folded);
  // Rows whose member starts with the day `day` ("yyyy-MM-dd").
  RowQuery& whereDay(std::string_view member, std::string day);
  // Rows whose member is one of the texts; none when `values` is empty.
  RowQuery& whereTextIn(std::string_view member, const std::vector<std::string>& values);
  // Greatest text of the member first, an absent member as an empty text (so last),
  // equal texts in the order the rows were stored.
  RowQuery& newestFirstBy(std::string_view member);
  // The member's case-insensitive order (nameKeyExpression), equal names in the order the
  // rows were stored.
  RowQuery& alphabeticalBy(std::string_view member);
  // Rows stored after the row of id in storage (rowid) `rowid`, and up to it and at it.
  RowQuery& storedAfter(std::int64_t rowid);
  RowQuery& storedUpTo(std::int64_t rowid);
  // At most `count` rows after skipping `offset`.
  RowQuery& page(std::int64_t offset, std::int64_t count);

  // " WHERE deleted_at IS NULL AND ..." with the conditions in the order they were added.
  std::string whereClause() const;
  // " ORDER BY ... LIMIT ? OFFSET ?" (the order of storage without an order).
  std::string orderAndPageClause() const;
  // Whether the rows are asked for in an order of their own and all of them (no page).
  bool ordersAllRows() const { return order_.has_value() && !count_.has_value(); }
  // " ORDER BY ..." alone (the order of storage without an order).
  std::string orderClause() const;
  // The values of whereClause(), then those of orderAndPageClause().
  fw::Params whereValues() const;
  fw::Params allValues() const;

 private:
  std::vector<std::string> conditions_;
  std::vector<fw::DbValue> values_;
  std::optional<std::string> order_;
  std::optional<std::int64_t> offset_;
  std::optional<std::int64_t> count_;
};

}  // namespace app
