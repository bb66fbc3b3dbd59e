#pragma once

#include <gdkmm/pixbuf.h>

#include <string>

namespace app {

// The image in `bytes` (any format GdkPixbuf reads); none for empty bytes or bytes that
// are no image.
Glib::RefPtr<Gdk::Pixbuf> decodedImage(const std::string& bytes);

}  // namespace app
