#pragma once

#include <async/task.h>
#include <gdkmm/pixbuf.h>
#include <image/raster.h>

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The picture in `bytes` cut to its centred square and scaled to `side` pixels; with a
// side of 0, the whole picture at its own size. None for bytes that are no image. Slow on
// a large photo: the task below runs it on a worker thread.
std::optional<fw::image::Raster> decodedSquare(std::string_view bytes, int side);

// decodedSquare on a thread of its own; the main loop only wraps its pixels. None for
// bytes that are no image.
fw::Task<Glib::RefPtr<Gdk::Pixbuf>> decodedOffMainLoop(std::string bytes, int side = 0);

}  // namespace app
