#pragma once

#include <cairomm/surface.h>

#include <string_view>

namespace fw::map {

// Decodes the bytes of a tile (PNG, JPEG or any format GdkPixbuf reads) into an image
// surface ready to paint. Throws std::runtime_error when the bytes are not an image.
Cairo::RefPtr<Cairo::ImageSurface> decodeTileImage(std::string_view bytes);

}  // namespace fw::map
