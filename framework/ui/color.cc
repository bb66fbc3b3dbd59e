/*
 * Writes a colour as CSS text using integers only: hex digits for the channels, and a decimal
 * fraction built from the whole percent.
 */
#include "ui/color.h"

namespace fw::ui {
namespace {

void appendHexByte(std::string& out, std::uint8_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  // High four bits first: 247 is 15 and 7, giving "F7".
  out += digits[value >> 4];
  out += digits[value & 0xF];
}

// 0.18 for 18, 0.05 for 5, 0 for 0: written by hand so that no locale turns it into 0,18.
std::string alphaText(int percent) {
  if (percent <= 0) return "0";
  std::string text = "0.";
  // Needs a percent below 100, or the tenths would not be one digit; css() writes opaque colours
  // as hex before coming here.
  text += static_cast<char>('0' + percent / 10);
  // A zero in the hundredths is dropped: 50 gives "0.5".
  if (percent % 10) text += static_cast<char>('0' + percent % 10);
  return text;
}

}  // namespace

std::string Color::hex() const {
  std::string out = "#";
  appendHexByte(out, red_);
  appendHexByte(out, green_);
  appendHexByte(out, blue_);
  return out;
}

std::string Color::css() const {
  if (opaque()) return hex();
  return "rgba(" + std::to_string(red_) + "," + std::to_string(green_) + "," + std::to_string(blue_) + "," +
         alphaText(alpha_) + ")";
}

}  // namespace fw::ui
