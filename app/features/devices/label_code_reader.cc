/*
 * Turns a picture into the texts of the codes found in it. The path variant loads the file and
 * hands its bytes to the in-memory variant, which decodes them, reduces each pixel to one grey
 * byte and runs ZXing over that plane. A failure at either stage is logged and comes back as an
 * empty list, so a caller cannot tell an unreadable picture from one without codes.
 */
#include "features/devices/label_code_reader.h"

// The reader's texts in UTF-8.
#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <glibmm/fileutils.h>
#include <image/image_codec.h>
#include <log/debug_log.h>

#include <cstdint>

namespace app {

CodeDetection readLabelCodes(const std::string& path) {
  std::string bytes;
  try {
    bytes = Glib::file_get_contents(path);
  } catch (const Glib::Error& e) {
    fw::debugLog("scan: ", "the picture did not open: " + std::string(e.what()));
    return {};
  }
  return readLabelCodesIn(bytes);
}

CodeDetection readLabelCodesIn(std::string_view bytes) {
  // Decoded by content with its orientation applied, as every picture of the application.
  const std::optional<fw::image::Raster> picture = fw::image::decodeImage(bytes);
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    fw::debugLog("scan: ", "the picture could not be read");
    return {};
  }
  const int width = picture->width;
  const int height = picture->height;
  // Luminance of each pixel, as the reader wants it.
  std::vector<std::uint8_t> luminance(picture->pixelCount());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = picture->at(x, y);
      // The weights add up to 1000, so the result stays within 0 to 255: white gives 255000 / 1000
      // = 255, pure red 76245 / 1000 = 76.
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
    // A valid code without text keeps its place as nullopt instead of being dropped.
    codes.push_back(text.empty() ? std::nullopt : std::optional<std::string>(text));
  }
  return codes;
}

}  // namespace app
