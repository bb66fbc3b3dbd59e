/*
 * Parses the body with the JSON library's exceptions off, so malformed text gives one fixed
 * runtime_error.
 */
#include "http/http_response.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace fw {

Json HttpResponse::json() const {
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return Json();
  Json value = Json::parse(body, nullptr, false);
  if (value.is_discarded()) throw std::runtime_error("response body is not JSON");
  return value;
}

}  // namespace fw
