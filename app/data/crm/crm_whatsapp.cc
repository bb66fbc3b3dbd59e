/*
 * Reduces a phone number as typed to the digits a WhatsApp link needs and builds that link for the
 * configured host.
 */
#include "data/crm/crm_whatsapp.h"

#include "base/build/build_settings.h"

namespace app {

std::optional<std::string> crmWhatsAppNumber(const std::optional<std::string>& number) {
  std::string digits;
  for (char c : number.value_or(std::string()))
    if (c >= '0' && c <= '9') digits.push_back(c);
  if (digits.size() < 9) return std::nullopt;
  // "0555 12 34 56" becomes "213555123456"; nine digits without the leading "0" get no prefix.
  if (digits.size() == 10 && digits.front() == '0') return "213" + digits.substr(1);
  return digits;
}

std::optional<std::string> crmWhatsAppUri(const std::optional<std::string>& number) {
  const std::optional<std::string> digits = crmWhatsAppNumber(number);
  const std::string host = buildSettings().whatsAppHost;
  if (!digits || host.empty()) return std::nullopt;
  return "https://" + host + "/" + *digits;
}

}  // namespace app
