/*
 * Offers the drivers that an account could be linked to, likely matches first. Names and phones
 * are brought to a comparable form before they are matched, so differences in case, spacing or
 * phone prefix do not count.
 */
#include "data/admin/driver_options.h"

#include <glib.h>

#include <algorithm>

namespace app {

std::string comparableName(std::string_view text) {
  std::string result;
  bool pendingBlank = false;
  const std::string copy(text);
  // Text that is not valid UTF-8 is returned unchanged, because the loop below may only step
  // through valid characters.
  if (!g_utf8_validate(copy.c_str(), static_cast<gssize>(copy.size()), nullptr)) return copy;
  for (const char* at = copy.c_str(); *at; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (g_unichar_isspace(c)) {
      // The blank is written only once another character follows, which drops blanks at both ends:
      // "  Anna   LEE " becomes "anna lee".
      pendingBlank = !result.empty();
      continue;
    }
    if (pendingBlank) result += ' ';
    pendingBlank = false;
    // g_unichar_to_utf8 needs room for up to 6 bytes and adds no terminating zero, hence the
    // explicit length.
    char buffer[6];
    const gint length = g_unichar_to_utf8(g_unichar_tolower(c), buffer);
    result.append(buffer, static_cast<std::size_t>(length));
  }
  return result;
}

std::string comparablePhone(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // Makes national and international forms meet: "0555123456" and "+213 555 123 456" both give
  // "555123456".
  return digits.size() >= 10 ? digits.substr(digits.size() - 9) : digits;
}

bool driverMatchesUser(const Driver& driver, const AdminUser& user) {
  const std::string userPhone = comparablePhone(user.phone.value_or(""));
  // Two missing phones are no match. When the phones differ, the names still decide.
  if (!userPhone.empty() && userPhone == comparablePhone(driver.phone.value_or(""))) return true;
  return comparableName(driver.name) == comparableName(user.displayName());
}

std::vector<Driver> driverOptionsFor(const AdminUser& user, const std::vector<Driver>& drivers,
                                     std::string_view query) {
  const std::string q = comparableName(query);
  std::vector<Driver> options;
  for (const auto& driver : drivers) {
    if (driver.userId) continue;
    const bool shown = q.empty() || comparableName(driver.name).find(q) != std::string::npos ||
                       driver.phone.value_or("").find(q) != std::string::npos;
    if (shown) options.push_back(driver);
  }
  // The sort is stable, so drivers with the same name and match state keep their input order.
  std::stable_sort(options.begin(), options.end(), [&user](const Driver& a, const Driver& b) {
    const bool aMatch = driverMatchesUser(a, user);
    const bool bMatch = driverMatchesUser(b, user);
    if (aMatch != bMatch) return aMatch;
    return a.name < b.name;
  });
  return options;
}

}  // namespace app
