#pragma once

#include <gdkmm/pixbuf.h>

#include <cstdint>
#include <string>

namespace apptest {

// A PNG of one colour (0xRRGGBBAA), as a server would serve a photo.
inline std::string pngBytes(int width, int height, std::uint32_t rgba) {
  auto image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
  image->fill(rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  image->save_to_buffer(buffer, size, "png");
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

}  // namespace apptest
