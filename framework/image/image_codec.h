#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/raster.h"

// Decoding and JPEG encoding through GdkPixbuf. Safe on any thread: nothing here touches
// the main loop or a widget.
namespace fw::image {

// The picture in `bytes`, its format found from the content (JPEG, PNG, WebP with the
// WebP loader installed, and whatever else GdkPixbuf's loaders read). An orientation tag
// is applied, so the raster is upright; an alpha channel is dropped. None for bytes that
// no loader reads.
std::optional<Raster> decodeImage(std::string_view bytes);

// A baseline JPEG of the raster at `quality` (0 to 100). Throws std::runtime_error when
// the raster is empty or the encoder fails.
std::string encodeJpeg(const Raster& raster, int quality);

}  // namespace fw::image
