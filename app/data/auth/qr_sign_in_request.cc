/*
 * Keeps the id and poll token as JSON between the server's answer and each poll, so that a numeric
 * id goes back as a number, not as text.
 */
#include "data/auth/qr_sign_in_request.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"

namespace app {

QrSignInRequest QrSignInRequest::fromJson(const fw::Json& answer) {
  return QrSignInRequest{fw::json::memberOrNull(answer, "id"), fw::json::memberOrNull(answer, "pollToken"),
                         fw::json::text(answer, "qr"), fw::json::text(answer, "code")};
}

fw::Json QrSignInRequest::pollBody() const {
  fw::Json body = fw::Json::object();
  body["id"] = id;
  body["pollToken"] = pollToken;
  return body;
}

}  // namespace app
