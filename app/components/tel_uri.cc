/*
 * Filters byte by byte: "+1 (20) 3-4" gives "tel:+12034", and text without digits or plus leaves
 * "tel:".
 */
#include "components/tel_uri.h"

namespace app {

std::string telUri(const std::string& phone) {
  std::string uri = "tel:";
  for (char c : phone)
    if ((c >= '0' && c <= '9') || c == '+') uri += c;
  return uri;
}

}  // namespace app
