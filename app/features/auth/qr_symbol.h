#pragma once

#include <string>
#include <vector>

namespace app {

// The modules of one QR symbol, encoded by libqrencode with its usual settings: the
// smallest version that holds the text, error correction level L, 8-bit data, case kept.
class QrSymbol {
 public:
  // The symbol of `data`; an empty symbol (width 0) for a text that cannot be encoded
  // (empty, or too long for any version).
  static QrSymbol encode(const std::string& data);

  // Modules per side, quiet zone excluded.
  int width() const { return width_; }
  bool empty() const { return width_ == 0; }
  // Whether the module in column x, row y (from the top left) is dark.
  bool dark(int x, int y) const { return modules_[static_cast<std::size_t>(y * width_ + x)]; }

 private:
  int width_ = 0;
  std::vector<bool> modules_;
};

}  // namespace app
