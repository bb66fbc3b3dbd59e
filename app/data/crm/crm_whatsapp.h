#pragma once

#include <optional>
#include <string>

namespace app {

// The international number a WhatsApp chat is opened with: the ASCII digits of `number`
// (any other character, other scripts' digits included, is dropped); none below nine
// digits; ten digits beginning with "0" are a national number and take "213" in place of
// the "0"; any other run of digits as it is.
std::optional<std::string> crmWhatsAppNumber(const std::optional<std::string>& number);

// The secure chat link of that number on the chat-link service of this build
// ("https://<host>/<digits>"); none without a number or without a configured host.
std::optional<std::string> crmWhatsAppUri(const std::optional<std::string>& number);

}  // namespace app
