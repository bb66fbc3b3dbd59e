#include "features/devices/label_code_reader.h"

// The reader's texts in UTF-8.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <gdkmm/pixbuf.h>
#include <log/debug_log.h>

#include <cstdint>

namespace app {

CodeDetection readLabelCodes(const std::string& path) {
  Glib::RefPtr<Gdk::Pixbuf> picture;
  try {
    picture = Gdk::Pixbuf::create_from_file(path);
  } catch (const Glib::Error& e) {
    fw::debugLog("scan: ", "the picture did not open: " + std::string(e.what()));
    return {};
  }
  if (!picture) return {};
  picture = picture->apply_embedded_orientation();
  const int width = picture->get_width();
  const int height = picture->get_height();
  const int channels = picture->get_n_channels();
  const int stride = picture->get_rowstride();
  const std::uint8_t* pixels = picture->get_pixels();
  // Luminance of each pixel, as the reader wants it.
  std::vector<std::uint8_t> luminance(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
      luminance[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
    }
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  CodeDetection codes;
  for (const ZXing::Result& result :
       ZXing::ReadBarcodes({luminance.data(), width, height, ZXing::ImageFormat::Lum}, hints)) {
    if (!result.isValid()) continue;
    const std::string text = result.text();
    codes.push_back(text.empty() ? std::nullopt : std::optional<std::string>(text));
  }
  return codes;
}

}  // namespace app
