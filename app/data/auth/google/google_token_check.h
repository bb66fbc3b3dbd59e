#pragma once

#include <map>
#include <string>
#include <string_view>

#include <json/json.h>

// What the listener does with the fragment that the answer page hands back: read it as a
// query string and accept only an identity token of this attempt.
namespace app {

using CallbackParameters = std::map<std::string, std::string, std::less<>>;

// Pairs joined by "&", key and value by "=", "+" as a blank and %XX decoded; a later
// pair wins over an earlier one of the same key, a pair with an empty key is skipped.
// std::invalid_argument for a broken escape or text that is not UTF-8.
CallbackParameters parseCallbackParameters(std::string_view body);

// The payload of a JSON web token as a JSON object; GoogleDesktopAuthException with the
// unreadable-token message when it is not one.
fw::Json tokenPayload(std::string_view token);

// Checks, in this order, the state, Google's error, the presence of the token, its
// payload, its nonce and its audience; gives the token as received, or throws
// GoogleDesktopAuthException with the message of the first check that fails.
std::string parseToken(const CallbackParameters& parameters, std::string_view nonce, std::string_view state,
                       std::string_view clientId);

}  // namespace app
