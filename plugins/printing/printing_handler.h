#pragma once

#include <engine/messenger.h>
#include <gtk/gtk.h>

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "pdf_print_dialog.h"
#include "pdf_save_dialog.h"
#include "print_backend_library.h"

// The printing channel:
//  "listPrinters" {} -> the CUPS queues (an empty list without a CUPS server);
//  "printPdf" {"printer", "name", "document"} -> whether the queue took the job;
//  "printDialog" {"name", "document", "format"} -> true printed, false cancelled;
//  "savePdf" {"document", "fileName"} -> the path written, or null when cancelled;
//  "sharePdf" {"document", "fileName"} -> the path written and opened with the
//    desktop's handler for PDF files.
// "document" is always the PDF as a JSON binary value. One dialog of each kind at a time.
// The calls that need CUPS or poppler load the backend library on first use; when it
// cannot be loaded they answer kPrintingUnavailableCode.
class PrintingHandler {
 public:
  explicit PrintingHandler(GtkWidget* view);
  ~PrintingHandler();
  PrintingHandler(const PrintingHandler&) = delete;
  PrintingHandler& operator=(const PrintingHandler&) = delete;

  void handle(const std::string& method, const nlohmann::json& arguments, const engine::MethodReply& reply);

 private:
  void printDialog(const nlohmann::json& arguments, const engine::MethodReply& reply);
  void savePdf(const nlohmann::json& arguments, const engine::MethodReply& reply);
  GtkWindow* parentWindow();

  GWeakRef view_;  // the view may go before the plugin
  PrintBackendLibrary backend_;
  std::unique_ptr<PdfPrintDialog> printDialog_;
  std::unique_ptr<PdfSaveDialog> saveDialog_;
};
