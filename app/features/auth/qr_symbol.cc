#include "features/auth/qr_symbol.h"

#include <qrencode.h>

#include <memory>

namespace app {

QrSymbol QrSymbol::encode(const std::string& data) {
  QrSymbol symbol;
  if (data.empty()) return symbol;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(data.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  if (!code) return symbol;
  symbol.width_ = code->width;
  const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
  symbol.modules_.resize(count);
  // Bit 0 of each byte is the module's colour; the other bits say what the module is for.
  for (std::size_t i = 0; i < count; ++i) symbol.modules_[i] = (code->data[i] & 1) != 0;
  return symbol;
}

}  // namespace app
