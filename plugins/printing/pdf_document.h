#pragma once

#include <cairo.h>

#include <string>

#include "print_backend.h"

typedef struct _PopplerDocument PopplerDocument;

// A PDF held in memory and read by poppler-glib.
class PdfDocument final : public PdfPages {
 public:
  // Throws engine::ChannelError "bad-pdf" when poppler cannot read the bytes.
  explicit PdfDocument(std::string bytes);
  ~PdfDocument() override;
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  int pageCount() const override;
  void drawPage(int index, cairo_t* cr, double width, double height) const override;

 private:
  std::string bytes_;  // poppler reads from this memory for the document's whole life
  PopplerDocument* document_;
};
