/*
 * Gathers the CUPS functions and the PDF opener into one constant table.
 */
#include "print_backend.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "cups_printers.h"
#include "pdf_document.h"

namespace {

std::unique_ptr<PdfPages> openPdf(std::string bytes) { return std::make_unique<PdfDocument>(std::move(bytes)); }

constexpr PrintBackend kTable{cups_printers::list, cups_printers::printPdf, openPdf};

}  // namespace

// Default visibility keeps the symbol findable by dlsym even when the library hides its others.
__attribute__((visibility("default"))) const PrintBackend* printing_backend_table() { return &kTable; }
