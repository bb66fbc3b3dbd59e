/*
 * Feeds all the bytes to a GdkPixbuf loader and returns the picture, turning a Glib::Error into a
 * null pointer.
 */
#include "components/decoded_image.h"

#include <gdkmm/pixbufloader.h>

namespace app {

Glib::RefPtr<Gdk::Pixbuf> decodedImage(const std::string& bytes) {
  if (bytes.empty()) return {};
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
    // Ends the data; a truncated image can fail only here, so this stays inside the try.
    loader->close();
    return loader->get_pixbuf();
  } catch (const Glib::Error&) {
    return {};
  }
}

}  // namespace app
