#include "components/picture_off_main_loop.h"

#include <async/one_shot_worker.h>
#include <image/bicubic.h>
#include <image/image_codec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace app {

namespace {

// The worker takes and gives bytes only: the side travels in front of the picture, and
// the raster comes back as its width and height in front of its samples.
constexpr std::size_t kNumber = sizeof(std::int32_t);

void putNumber(std::string& out, std::int32_t value) { out.append(reinterpret_cast<const char*>(&value), kNumber); }

std::int32_t numberAt(std::string_view in, std::size_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, in.data() + at, kNumber);
  return value;
}

std::string decodeForWorker(std::string input) {
  const int side = numberAt(input, 0);
  const std::optional<fw::image::Raster> raster = decodedSquare(std::string_view(input).substr(kNumber), side);
  std::string output;
  if (!raster) return output;
  output.reserve(2 * kNumber + raster->pixels.size());
  putNumber(output, raster->width);
  putNumber(output, raster->height);
  output.append(reinterpret_cast<const char*>(raster->pixels.data()), raster->pixels.size());
  return output;
}

Glib::RefPtr<Gdk::Pixbuf> pixbufOf(const std::string& packed) {
  if (packed.size() < 2 * kNumber) return {};
  const int width = numberAt(packed, 0);
  const int height = numberAt(packed, kNumber);
  if (width < 1 || height < 1 || packed.size() != 2 * kNumber + std::size_t(width) * std::size_t(height) * 3) return {};
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
  const auto* samples = reinterpret_cast<const guint8*>(packed.data() + 2 * kNumber);
  for (int y = 0; y < height; ++y)
    std::memcpy(pixbuf->get_pixels() + std::size_t(y) * pixbuf->get_rowstride(), samples + std::size_t(y) * width * 3,
                std::size_t(width) * 3);
  return pixbuf;
}

}  // namespace

std::optional<fw::image::Raster> decodedSquare(std::string_view bytes, int side) {
  std::optional<fw::image::Raster> picture = fw::image::decodeImage(bytes);
  if (!picture || side <= 0) return picture;
  const int edge = std::min(picture->width, picture->height);
  const int left = (picture->width - edge) / 2;
  const int top = (picture->height - edge) / 2;
  fw::image::Raster square(edge, edge);
  for (int y = 0; y < edge; ++y) std::memcpy(square.at(0, y), picture->at(left, top + y), std::size_t(edge) * 3);
  picture.reset();
  if (edge == side) return square;
  return fw::image::resizeBicubic(square, side, side);
}

fw::Task<Glib::RefPtr<Gdk::Pixbuf>> decodedOffMainLoop(std::string bytes, int side) {
  std::string input;
  input.reserve(kNumber + bytes.size());
  putNumber(input, side);
  input += bytes;
  bytes.clear();
  fw::Task<std::string> decoding = fw::runOneShot(&decodeForWorker, std::move(input));
  const std::string packed = co_await std::move(decoding);
  co_return pixbufOf(packed);
}

}  // namespace app
