#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Header fields in the order in which they go on the wire. Names compare without regard
// to case, as HTTP says; the spelling given first is the one that is sent.
class HttpHeaders {
 public:
  using Entry = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Entry> entries);

  // Replaces the value of the first field of that name where it stands and drops any
  // later ones; appends the field when there is none.
  void set(std::string_view name, std::string value);
  // Appends a field, keeping any of the same name (for fields that may repeat).
  void add(std::string name, std::string value);
  void remove(std::string_view name);

  std::optional<std::string> get(std::string_view name) const;
  bool contains(std::string_view name) const;

  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  friend bool operator==(const HttpHeaders&, const HttpHeaders&) = default;

 private:
  std::vector<Entry> entries_;
};

// True when two header names are the same field.
bool sameHeaderName(std::string_view a, std::string_view b);

}  // namespace fw
