/*
 * Collects the pieces of an SQLite query over rows stored as JSON text: conditions, an order and a
 * page, each added by a chainable call. Every condition brings one placeholder and one value,
 * appended together, so the two lists must stay in step. The clause methods then write the text
 * and the value methods give the parameters in the same order, the page's last.
 */
#include "data/local/row_query.h"

#include <stdexcept>

#include "json/json.h"

namespace app {

namespace {

// The name is pasted into a quoted path inside the SQL, so a quote, dot or space would change the
// statement or the path. The empty name is refused too, but a leading digit passes.
bool isPlainMember(std::string_view member) {
  if (member.empty()) return false;
  for (const char c : member)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

std::string RowQuery::memberExpression(std::string_view member) {
  if (!isPlainMember(member)) throw std::logic_error("a row query names a member that is not an identifier");
  // A row whose text is no JSON (none is written so, but a damaged file may hold one)
  // reads as an empty object rather than failing the statement or the index.
  return "json_extract(iif(json_valid(data), data, '{}'), '$." + std::string(member) + "')";
}

std::string RowQuery::typeExpression(std::string_view member) {
  return "json_type(iif(json_valid(data), data, '{}'), '$." + std::string(member) + "')";
}

std::string RowQuery::nameKeyExpression(std::string_view member) {
  if (!isPlainMember(member)) throw std::logic_error("a row query names a member that is not an identifier");
  // The -> operator gives the member as JSON text, a string still in its quotes, where
  // json_extract would give the plain value; the function parses that text itself.
  return std::string(kNameKeyFunction) + "(iif(json_valid(data), data, '{}') -> '$." + std::string(member) + "')";
}

std::string RowQuery::dayExpression(std::string_view member) {
  return "substr(" + memberExpression(member) + ", 1, 10)";
}

RowQuery& RowQuery::whereText(std::string_view member, std::string value) {
  conditions_.push_back(memberExpression(member) + " = ?");
  values_.emplace_back(std::move(value));
  return *this;
}

RowQuery& RowQuery::whereFoldedContains(std::string_view member, std::string folded) {
  // instr counts from 1 and gives 0 when nothing is found. Unlike with LIKE, % and _ in the search
  // have no special meaning.
  conditions_.push_back("instr(" + std::string(kFoldFunction) + "(" + memberExpression(member) + "), ?) > 0");
  values_.emplace_back(std::move(folded));
  return *this;
}

RowQuery& RowQuery::whereDay(std::string_view member, std::string day) {
  // A number's text could start like a day only by accident: the member must be a text.
  conditions_.push_back(dayExpression(member) + " = ? AND " + typeExpression(member) + " = 'text'");
  values_.emplace_back(std::move(day));
  return *this;
}

RowQuery& RowQuery::whereTextIn(std::string_view member, const std::vector<std::string>& values) {
  // One bound JSON array, however many values: no statement grows with the list.
  fw::Json list = fw::Json::array();
  for (const std::string& value : values) list.push_back(value);
  conditions_.push_back(memberExpression(member) + " IN (SELECT value FROM json_each(?))");
  values_.emplace_back(list.dump());
  return *this;
}

RowQuery& RowQuery::newestFirstBy(std::string_view member) {
  // DESC applies to the first term only, so ties still go by ascending rowid. A later ordering
  // call replaces this one.
  order_ = "coalesce(" + memberExpression(member) + ", '') DESC, rowid";
  return *this;
}

RowQuery& RowQuery::alphabeticalBy(std::string_view member) {
  order_ = nameKeyExpression(member) + ", rowid";
  return *this;
}

// Excludes the bound that storedUpTo includes, so the pair called with 100 splits the rows with no
// gap or overlap.
RowQuery& RowQuery::storedAfter(std::int64_t rowid) {
  conditions_.push_back("rowid > ?");
  values_.emplace_back(rowid);
  return *this;
}

RowQuery& RowQuery::storedUpTo(std::int64_t rowid) {
  conditions_.push_back("rowid <= ?");
  values_.emplace_back(rowid);
  return *this;
}

RowQuery& RowQuery::page(std::int64_t offset, std::int64_t count) {
  offset_ = offset < 0 ? 0 : offset;
  // SQLite reads a negative LIMIT as no limit, so -1 becomes 0 and gives no rows instead of all.
  count_ = count < 0 ? 0 : count;
  return *this;
}

std::string RowQuery::whereClause() const {
  std::string sql = " WHERE deleted_at IS NULL";
  // Conditions are joined without parentheses, so one containing OR would have to bring its own.
  for (const std::string& condition : conditions_) sql += " AND " + condition;
  return sql;
}

std::string RowQuery::orderClause() const { return " ORDER BY " + order_.value_or("rowid"); }

std::string RowQuery::orderAndPageClause() const {
  std::string sql = orderClause();
  if (count_) sql += " LIMIT ? OFFSET ?";
  return sql;
}

fw::Params RowQuery::whereValues() const { return fw::Params(values_); }

fw::Params RowQuery::allValues() const {
  fw::Params params(values_);
  if (count_) {
    // The count goes before the offset, as LIMIT ? OFFSET ? expects. page sets both, so a count
    // implies an offset.
    params.add(*count_);
    params.add(*offset_);
  }
  return params;
}

}  // namespace app
