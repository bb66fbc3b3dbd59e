/*
 * Fills in requests for the shorthands and reads boolean marks out of `extra`.
 */
#include "http/http_request.h"

namespace fw {

HttpRequest HttpRequest::make(std::string method, std::string path, HttpBody body) {
  HttpRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.body = std::move(body);
  return r;
}

HttpRequest HttpRequest::get(std::string path, QueryParameters query) {
  HttpRequest r = make("GET", std::move(path));
  r.query = std::move(query);
  return r;
}

bool HttpRequest::flag(std::string_view key) const {
  auto it = extra.find(key);
  if (it == extra.end()) return false;
  // The pointer form of any_cast gives null on another type instead of throwing, so an int 1 reads
  // as false.
  const bool* value = std::any_cast<bool>(&it->second);
  return value && *value;
}

}  // namespace fw
