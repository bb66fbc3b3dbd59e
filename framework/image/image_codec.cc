/*
 * Turns encoded picture bytes into an upright RGB raster, and a raster into JPEG bytes.
 * decodeImage feeds all the bytes to a pixbuf loader, closes it, applies the orientation tag and
 * lets rasterOf copy the samples out, so the result does not refer to the loader's memory.
 * Unusable input gives nullopt there, whereas encodeJpeg throws.
 */
#include "image/image_codec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace fw::image {

namespace {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;

// The pixbuf's samples as a packed RGB raster: rows copied at the pixbuf's own stride,
// a fourth (alpha) channel left out.
std::optional<Raster> rasterOf(GdkPixbuf* pixbuf) {
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
    return std::nullopt;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  if (channels < 3) return std::nullopt;
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if (width < 1 || height < 1) return std::nullopt;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* samples = gdk_pixbuf_read_pixels(pixbuf);
  Raster raster(width, height);
  for (int y = 0; y < height; ++y) {
    // The stride may exceed width × channels, so each row start is computed from it; the padding
    // has no place in the packed raster.
    const guint8* row = samples + static_cast<std::size_t>(y) * stride;
    std::uint8_t* out = raster.at(0, y);
    if (channels == 3) {
      std::memcpy(out, row, static_cast<std::size_t>(width) * 3);
      continue;
    }
    for (int x = 0; x < width; ++x, row += channels, out += 3) {
      out[0] = row[0];
      out[1] = row[1];
      out[2] = row[2];
    }
  }
  return raster;
}

}  // namespace

std::optional<Raster> decodeImage(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* error = nullptr;
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  g_clear_error(&error);
  // Closed in every case: a loader finalised open complains on the log.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  g_clear_error(&error);
  // A write can succeed on data that ends too early, with the error reported only by the close, so
  // both results count.
  if (!written || !closed) return std::nullopt;
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  if (!decoded) return std::nullopt;
  // This is a reference of its own even when no turn is needed, so it is released separately from
  // `decoded`, which lives as long as the loader.
  Owned<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(decoded));
  return rasterOf(upright ? upright.get() : decoded);
}

std::string encodeJpeg(const Raster& raster, int quality) {
  // The pixbuf below gets a bare pointer and the dimensions, so the vector must hold exactly the
  // bytes they imply: 24 for 4 × 2 pixels.
  if (raster.width < 1 || raster.height < 1 || raster.pixels.size() != raster.pixelCount() * 3)
    throw std::runtime_error("an empty picture cannot be encoded");
  // Borrows the raster's samples, with no copy and no release callback; `raster` outlives the
  // pixbuf, which ends with this function.
  Owned<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_data(raster.pixels.data(), GDK_COLORSPACE_RGB, FALSE, 8, raster.width,
                                                   raster.height, raster.width * 3, nullptr, nullptr));
  if (!pixbuf) throw std::runtime_error("the picture could not be wrapped for encoding");
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  // The save call takes its options as pairs of strings closed by a null pointer, hence the text
  // form.
  const std::string level = std::to_string(quality);
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "jpeg", &error, "quality", level.c_str(), nullptr)) {
    std::string message = "the JPEG encoder failed";
    if (error) message += std::string(": ") + error->message;
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace fw::image
