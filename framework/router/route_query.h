#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// The query of a location: name and value pairs kept in the order given, a name allowed
// more than once. On the wire the text is form-encoded, a space travelling as "+".
class RouteQuery {
 public:
  using Entry = std::pair<std::string, std::string>;

  RouteQuery() = default;
  RouteQuery(std::initializer_list<Entry> entries);

  // Reads "a=1&b=x+y". A piece without "=" is a name with an empty value; empty pieces
  // are skipped; a malformed escape is kept as written rather than dropping the pair.
  static RouteQuery parse(std::string_view query);
  static std::string formEncode(std::string_view text);
  static std::string formDecode(std::string_view text);

  // "a=1&b=x+y", without a leading "?"; empty when there are no pairs.
  std::string encode() const;

  // The first value given for `name`, or none when the query does not hold it.
  std::optional<std::string> get(std::string_view name) const;
  std::vector<std::string> getAll(std::string_view name) const;
  void add(std::string name, std::string value);

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

  bool operator==(const RouteQuery& other) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace fw
