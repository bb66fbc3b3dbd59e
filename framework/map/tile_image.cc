/*
 * Feeds the whole byte string to a GdkPixbufLoader and paints the result onto a new cairo surface,
 * which converts the pixels to cairo's format.
 */
#include "map/tile_image.h"

#include <gdk/gdk.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cairomm/context.h>
#include <stdexcept>
#include <string>

namespace fw::map {

Cairo::RefPtr<Cairo::ImageSurface> decodeTileImage(std::string_view bytes) {
  if (bytes.empty()) throw std::runtime_error("tile image is empty");
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  // close() must run in every case, or the loader complains when it is finalised.
  GError* closeError = nullptr;
  // After a failed write the first error already tells the reason, so the one from closing is not
  // collected.
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &closeError : nullptr);
  // Borrowed from the loader, which must therefore live until the painting is done.
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // Copied before the errors that own the text are freed.
  std::string reason = error ? error->message : closeError ? closeError->message : "no image in the data";
  if (error) g_error_free(error);
  if (closeError) g_error_free(closeError);
  if (!pixbuf) {
    g_object_unref(loader);
    throw std::runtime_error("tile image cannot be decoded: " + reason);
  }
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, gdk_pixbuf_get_width(pixbuf),
                                             gdk_pixbuf_get_height(pixbuf));
  {
    // The inner scope ends the context before the surface is flushed.
    auto cr = Cairo::Context::create(surface);
    gdk_cairo_set_source_pixbuf(cr->cobj(), pixbuf, 0, 0);
    cr->paint();
  }
  surface->flush();
  g_object_unref(loader);
  return surface;
}

}  // namespace fw::map
