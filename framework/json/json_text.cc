/*
 * Turns JSON values into text, with the layout of reals done by hand. A real is first split into
 * its shortest digits and a decimal point position, and realText then chooses between plain digits
 * and the exponent form from that position. Everything else is a direct conversion or the
 * library's own dump.
 */
#include "json/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

namespace fw {

namespace {

// Shortest round-trip digits of a positive finite real, as the platform prints numbers:
// `digits` d1 d2 ... dk with the value being 0.d1...dk × 10^point.
struct Decimal {
  std::string digits;
  int point = 0;
};

// 1234.5 is printed as 1.2345e+03, which gives the digits 12345 and the point 4. Zero, NaN and the
// infinities must be handled before the call, as realText does.
Decimal decimalOf(double positive) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, positive, std::chars_format::scientific);
  (void)ec;  // 64 characters always hold a double in scientific form
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  auto e = text.find('e');
  Decimal d;
  for (char c : text.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  int exponent = 0;
  auto tail = text.substr(e + 1);
  // from_chars accepts a minus sign but no plus, and would leave the exponent at 0.
  if (!tail.empty() && tail.front() == '+') tail.remove_prefix(1);
  std::from_chars(tail.data(), tail.data() + tail.size(), exponent);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.point = exponent + 1;
  return d;
}

std::string exponentForm(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  int e = d.point - 1;
  out += e < 0 ? "e-" : "e+";
  out += std::to_string(e < 0 ? -e : e);
  return out;
}

std::string realText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0.0";
  Decimal d = decimalOf(std::fabs(value));
  const int k = static_cast<int>(d.digits.size());
  const int n = d.point;
  // 1e20 has point 21 and is padded with zeros, while 1e21 has point 22 and takes the exponent
  // form. At the low end 0.000001 has point -5 and stays plain; 1e-7 has point -6 and does not.
  if (n > 21 || n <= -6) return sign + exponentForm(d);
  if (n >= k) return sign + d.digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
  if (n > 0) return sign + d.digits.substr(0, static_cast<std::size_t>(n)) + "." + d.digits.substr(static_cast<std::size_t>(n));
  return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + d.digits;
}

}  // namespace

std::string textOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return {};
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
      return std::to_string(value.get<std::int64_t>());
    // Kept apart from the signed case because values above the signed maximum, up to
    // 18446744073709551615, would not survive a signed read.
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return realText(value.get<double>());
    default:
      return value.dump();
  }
}

std::string idText(const Json& value) {
  if (value.is_string() || value.is_number()) return textOf(value);
  return {};
}

}  // namespace fw
