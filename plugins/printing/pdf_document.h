#pragma once

#include <cairo.h>

#include <memory>
#include <string>

typedef struct _PopplerDocument PopplerDocument;

// A PDF held in memory and read by poppler-glib, for drawing its pages onto any cairo
// surface (the print context of GTK's dialog, an image in a test).
class PdfDocument {
 public:
  // Throws engine::ChannelError "bad-pdf" when poppler cannot read the bytes.
  explicit PdfDocument(std::string bytes);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int pageCount() const;
  // Draws page `index` scaled to fit `width` × `height` (keeping its proportions) and
  // centred there, on a white ground.
  void drawPage(int index, cairo_t* cr, double width, double height) const;

 private:
  std::string bytes_;  // poppler reads from this memory for the document's whole life
  PopplerDocument* document_;
};
