// The QR sign-in payload over any text: the symbol of a payload that fits is square and
// reads back, with a QR reader, as the very payload; one that does not fit gives no symbol.
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <string>
#include <vector>

#include "features/auth/qr_symbol.h"
#include "fuzz_input.h"

namespace {

constexpr int kQuiet = 4;  // modules of quiet zone on each side
constexpr int kScale = 3;  // pixels a module

// The payload as the reader gives it back, from the symbol drawn black on white.
std::string readBack(const app::QrSymbol& symbol) {
  const int side = (symbol.width() + 2 * kQuiet) * kScale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side, 255);
  for (int y = 0; y < symbol.width(); ++y)
    for (int x = 0; x < symbol.width(); ++x) {
      if (!symbol.dark(x, y)) continue;
      for (int dy = 0; dy < kScale; ++dy)
        for (int dx = 0; dx < kScale; ++dx)
          pixels[static_cast<std::size_t>(((y + kQuiet) * kScale + dy) * side + (x + kQuiet) * kScale + dx)] = 0;
    }
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setIsPure(true);
  hints.setCharacterSet("BINARY");
  const ZXing::Result result = ZXing::ReadBarcode({pixels.data(), side, side, ZXing::ImageFormat::Lum}, hints);
  if (!result.isValid()) return "<unreadable>";
  const auto& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2953) return 0;  // beyond the largest symbol's bytes
  std::string payload(fuzzing::textOf(data, size));
  payload = payload.substr(0, payload.find('\0'));  // the payload is a C string to the encoder
  const app::QrSymbol symbol = app::QrSymbol::encode(payload);
  if (payload.empty()) {
    fuzzing::require(symbol.empty(), "an empty payload has no symbol");
    return 0;
  }
  if (symbol.empty()) {
    fuzzing::require(payload.size() > 2900, "only a payload too long for any symbol has none");
    return 0;
  }
  fuzzing::require(symbol.width() >= 21 && symbol.width() <= 177 && (symbol.width() - 17) % 4 == 0,
                   "a symbol is of a QR version's size");
  fuzzing::require(readBack(symbol) == payload, "the symbol reads back as the payload");
  return 0;
}
