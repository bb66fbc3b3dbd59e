/*
 * Keeps header fields as a plain list that is searched from the front, so get gives the first of
 * several fields with one name, and order and repeats survive.
 */
#include "http/http_headers.h"

#include <algorithm>

namespace fw {

bool sameHeaderName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Folds just A to Z, by hand, so the comparison does not depend on the locale as std::tolower
    // would.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries) {
  for (const auto& [name, value] : entries) add(name, value);
}

void HttpHeaders::set(std::string_view name, std::string value) {
  auto same = [name](const Entry& e) { return sameHeaderName(e.first, name); };
  auto first = std::find_if(entries_.begin(), entries_.end(), same);
  if (first == entries_.end()) {
    entries_.emplace_back(std::string(name), std::move(value));
    return;
  }
  // With "Accept: a", "Host: h", "accept: b", setting "ACCEPT" to c leaves "Accept: c", "Host: h":
  // the first spelling and position stay.
  first->second = std::move(value);
  entries_.erase(std::remove_if(std::next(first), entries_.end(), same), entries_.end());
}

void HttpHeaders::add(std::string name, std::string value) { entries_.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::remove(std::string_view name) {
  std::erase_if(entries_, [name](const Entry& e) { return sameHeaderName(e.first, name); });
}

std::optional<std::string> HttpHeaders::get(std::string_view name) const {
  for (const auto& [n, v] : entries_)
    if (sameHeaderName(n, name)) return v;
  return std::nullopt;
}

bool HttpHeaders::contains(std::string_view name) const { return get(name).has_value(); }

}  // namespace fw
