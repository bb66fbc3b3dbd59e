/*
 * Collects CSS rules as text, putting an optional scope before each selector. rule() splits the
 * selector list, passes each part through scoped() and appends the block to text_, returning the
 * writer so that calls can be chained. The static helpers format values for the declarations.
 */
#include "ui/css_writer.h"

#include <cmath>
#include <cstdlib>

namespace fw::ui {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

CssWriter::CssWriter(std::string scope) : scope_(std::move(scope)) {}

std::string CssWriter::scoped(std::string_view selector) const {
  selector = trim(selector);
  if (scope_.empty()) return std::string(selector);
  // "&" stands for the scope itself: with the scope ".dark", "&:hover" gives ".dark:hover", while
  // "label" gives the descendant selector ".dark label".
  if (selector.starts_with('&')) return scope_ + std::string(selector.substr(1));
  return scope_ + " " + std::string(selector);
}

CssWriter& CssWriter::rule(std::string_view selectors, const Declarations& declarations) {
  std::string head;
  // A scope written once would cover only the first selector of a list, so each gets its own: "a,
  // b" under ".dark" becomes ".dark a, .dark b".
  while (!selectors.empty()) {
    auto comma = selectors.find(',');
    if (!head.empty()) head += ", ";
    head += scoped(selectors.substr(0, comma));
    // After the last selector comma is npos, and npos + 1 wraps to 0, which would take the same
    // text again without end.
    selectors = comma == std::string_view::npos ? std::string_view{} : selectors.substr(comma + 1);
  }
  text_ += head + " {\n";
  for (const auto& [property, value] : declarations) text_ += "  " + property + ": " + value + ";\n";
  text_ += "}\n";
  return *this;
}

std::string CssWriter::number(double value) {
  // Rounding to whole hundredths leaves only integers to print, so no locale can bring in a
  // decimal comma.
  long long hundredths = std::llround(value * 100.0);
  // The sign is written apart because -0.5 has a whole part of 0, which would lose it; -0.001
  // rounds to 0 first and gives "0".
  std::string text = hundredths < 0 ? "-" : "";
  hundredths = std::llabs(hundredths);
  text += std::to_string(hundredths / 100);
  long long fraction = hundredths % 100;
  if (fraction) {
    text += '.';
    // The tenths digit is written even when zero, so 1.05 keeps its place as "1.05"; 1.5 has a
    // fraction of 50 and ends after the 5.
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

std::string CssWriter::px(double value) { return number(value) + "px"; }

std::string CssWriter::families(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty()) text += ", ";
    // Quoted, so that a name with spaces or digits stays one family name.
    text += "\"" + name + "\"";
  }
  return text;
}

}  // namespace fw::ui
