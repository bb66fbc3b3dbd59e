/*
 * Parses with exceptions switched off, so that a malformed body becomes null instead of throwing.
 */
#include "base/api/answer_json.h"

#include <http/http_response.h>

#include <nlohmann/json.hpp>

namespace app {

fw::Json answerJsonOrNull(const fw::HttpResponse& response) {
  fw::Json value = fw::Json::parse(response.body, nullptr, false);
  return value.is_discarded() ? fw::Json() : value;
}

}  // namespace app
