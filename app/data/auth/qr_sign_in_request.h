#pragma once

#include <json/json.h>

#include <string>

namespace app {

// A sign-in code that the server handed out for a phone to approve, as the QR screen
// shows and polls it.
struct QrSignInRequest {
  // Sent back as the server gave them, whatever their kind.
  fw::Json id;
  fw::Json pollToken;
  std::string qr;    // the text of the QR image, as text
  std::string code;  // the code to type instead, as text

  // Absent members read as null (id, pollToken) or as the empty text.
  static QrSignInRequest fromJson(const fw::Json& answer);
  // The body of one poll: {"id": …, "pollToken": …}.
  fw::Json pollBody() const;

  bool operator==(const QrSignInRequest&) const = default;
};

}  // namespace app
