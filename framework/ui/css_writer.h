#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::ui {

// Builds GTK style sheet text rule by rule. Numbers are written by hand, so that no
// locale turns 1.5 into 1,5. With a scope, every selector is put under it: "a, b"
// becomes ".scope a, .scope b", and "&.x" (the scope's own node) becomes ".scope.x".
class CssWriter {
 public:
  using Declarations = std::vector<std::pair<std::string, std::string>>;

  explicit CssWriter(std::string scope = {});

  CssWriter& rule(std::string_view selectors, const Declarations& declarations);
  const std::string& text() const { return text_; }

  // Decimal text with at most two fraction digits: 1.6, -0.35, 14.
  static std::string number(double value);
  // number() followed by "px".
  static std::string px(double value);
  // A quoted family list: "Inter", "IBM Plex Sans Arabic".
  static std::string families(const std::vector<std::string>& names);

 private:
  std::string scoped(std::string_view selector) const;

  std::string scope_;
  std::string text_;
};

}  // namespace fw::ui
