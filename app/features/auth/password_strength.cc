/*
 * Scores a password by adding up independent points for length and for the kinds of characters in
 * it.
 */
#include "features/auth/password_strength.h"

#include <glib.h>

#include <algorithm>

namespace app {

int passwordStrength(std::string_view password) {
  const auto length = g_utf8_strlen(password.data(), static_cast<gssize>(password.size()));
  bool upper = false;
  bool lower = false;
  bool digit = false;
  bool other = false;
  for (unsigned char c : password) {
    if (c >= 'A' && c <= 'Z') upper = true;
    else if (c >= 'a' && c <= 'z') lower = true;
    else if (c >= '0' && c <= '9') digit = true;
    else other = true;  // any byte of a character outside the three ranges
  }
  // "Passw0rd!" has nine characters and scores 4: length, mixed case, digit and other, but not the
  // twelve-character point.
  int strength = 0;
  if (length >= 8) ++strength;
  if (length >= 12) ++strength;
  if (upper && lower) ++strength;
  if (digit) ++strength;
  if (other) ++strength;
  return std::clamp(strength, 0, 5);
}

}  // namespace app
