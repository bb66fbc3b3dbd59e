#pragma once

#include <cairo-pdf.h>

#include <string>
#include <utility>
#include <vector>

namespace printing_test {

// A PDF of the given pages (width × height in points), made with cairo, each with a
// black square in its middle third.
inline std::string pdfOf(const std::vector<std::pair<double, double>>& pages) {
  std::string out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out, pages.at(0).first, pages.at(0).second);
  cairo_t* cr = cairo_create(surface);
  for (const auto& [w, h] : pages) {
    cairo_pdf_surface_set_size(surface, w, h);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, w / 3, h / 3, w / 3, h / 3);
    cairo_fill(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace printing_test
