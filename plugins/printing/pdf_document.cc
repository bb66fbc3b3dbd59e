/*
 * Opens a PDF from memory with poppler and draws single pages, fitted and centred, onto a caller's
 * cairo context.
 */
#include "pdf_document.h"

#include <engine/channel_error.h>
#include <poppler.h>

#include <algorithm>

PdfDocument::PdfDocument(std::string bytes) : bytes_(std::move(bytes)), document_(nullptr) {
  GError* error = nullptr;
  // The bytes are not copied, so bytes_ must stay unchanged while the document lives; it is
  // declared before document_ and thus filled first.
  GBytes* data = g_bytes_new_static(bytes_.data(), bytes_.size());
  document_ = poppler_document_new_from_bytes(data, nullptr, &error);
  g_bytes_unref(data);
  if (!document_) {
    std::string message = error && error->message ? error->message : "the document is not a PDF";
    if (error) g_error_free(error);
    // Throwing from the constructor skips the destructor, which therefore never meets a null
    // document_.
    throw engine::ChannelError("bad-pdf", message);
  }
}

PdfDocument::~PdfDocument() { g_object_unref(document_); }

int PdfDocument::pageCount() const { return poppler_document_get_n_pages(document_); }

void PdfDocument::drawPage(int index, cairo_t* cr, double width, double height) const {
  PopplerPage* page = poppler_document_get_page(document_, index);
  if (!page) return;
  double pageWidth = 0;
  double pageHeight = 0;
  poppler_page_get_size(page, &pageWidth, &pageHeight);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  if (pageWidth > 0 && pageHeight > 0) {
    // A 200 by 100 page in a 100 by 100 area gets scale 0.5, is drawn 100 by 50 and starts 25
    // down.
    const double scale = std::min(width / pageWidth, height / pageHeight);
    cairo_translate(cr, (width - pageWidth * scale) / 2, (height - pageHeight * scale) / 2);
    cairo_scale(cr, scale, scale);
    // The printing variant leaves out annotations meant for the screen only.
    poppler_page_render_for_printing(page, cr);
  }
  cairo_restore(cr);
  g_object_unref(page);
}
