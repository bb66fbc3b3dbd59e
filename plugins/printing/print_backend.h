#pragma once

#include <cairo.h>

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

// What printing needs from CUPS and poppler. Both live in libprinting_backend.so, which the
// plugin loads the first time a call needs it (print_backend_library.h), so that neither
// they nor the libraries under them are loaded at every start. The plugin reaches the
// backend only through the table that its one exported function returns.

// The error code when printing cannot be done at all: no CUPS server for a print, or no
// backend library.
inline constexpr const char* kPrintingUnavailableCode = "printing-unavailable";

// A PDF held in memory, whose pages can be drawn onto any cairo surface (the print context
// of GTK's dialog, an image in a test).
class PdfPages {
 public:
  virtual ~PdfPages() = default;
  virtual int pageCount() const = 0;
  // Draws page `index` scaled to fit `width` × `height` (keeping its proportions) and
  // centred there, on a white ground.
  virtual void drawPage(int index, cairo_t* cr, double width, double height) const = 0;
};

struct PrintBackend {
  // Every queue of the CUPS server (see cups_printers.h); blocks on the server.
  nlohmann::json (*listPrinters)();
  // Sends `pdf` as one job to the queue `printer` (see cups_printers.h); blocks on the server.
  bool (*printPdf)(const std::string& printer, const std::string& title, const std::string& pdf);
  // The document in `bytes`; throws engine::ChannelError "bad-pdf" when poppler cannot
  // read them.
  std::unique_ptr<PdfPages> (*openPdf)(std::string bytes);
};

// The backend library's file name, and the one function that it exports, which the plugin
// finds by its name.
inline constexpr const char* kPrintBackendLibrary = "libprinting_backend.so";
inline constexpr const char* kPrintBackendEntry = "printing_backend_table";
extern "C" {
typedef const PrintBackend* (*PrintBackendEntry)();
const PrintBackend* printing_backend_table();
}
