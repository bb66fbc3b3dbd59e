/*
 * Runs one GTK print operation for one document and answers its call once. The constructor
 * prepares the operation and connects the signals, and run() opens the dialog. GTK then asks for
 * each page's setup and drawing through the callbacks. The outcome reaches finish() either from
 * run() or from the "done" signal; finish() replies and tells the owner.
 */
#include "pdf_print_dialog.h"

#include "document_page_setup.h"

PdfPrintDialog::PdfPrintDialog(std::unique_ptr<PdfPages> document, const std::string& jobName,
                               const printing_arguments::PageFormat& format, engine::MethodReply reply,
                               std::function<void()> onClosed)
    : document_(std::move(document)),
      operation_(gtk_print_operation_new()),
      reply_(std::move(reply)),
      onClosed_(std::move(onClosed)),
      jobName_(jobName),
      format_(format) {
  GtkPageSetup* setup = gtk_page_setup_new();
  // Uses the members, not the parameters, as onRequestPageSetup does later; both therefore apply
  // the same page.
  applyDocumentPage(setup, jobName_, format_);
  gtk_print_operation_set_default_page_setup(operation_, setup);
  g_object_unref(setup);

  gtk_print_operation_set_job_name(operation_, jobName.c_str());
  gtk_print_operation_set_n_pages(operation_, document_->pageCount());
  // The document carries its own margins: draw on the whole sheet.
  gtk_print_operation_set_use_full_page(operation_, TRUE);
  // Lets run() return while the dialog is still open, where the platform supports it.
  gtk_print_operation_set_allow_async(operation_, TRUE);
  g_signal_connect(operation_, "draw-page", G_CALLBACK(onDrawPage), this);
  g_signal_connect(operation_, "request-page-setup", G_CALLBACK(onRequestPageSetup), this);
  g_signal_connect(operation_, "done", G_CALLBACK(onDone), this);
}

PdfPrintDialog::~PdfPrintDialog() {
  // Disconnected first, so that cancelling below cannot call back into an object being destroyed.
  g_signal_handlers_disconnect_by_data(operation_, this);
  // A call that has no answer yet still gets one here; onClosed_ is not called, since the owner is
  // already releasing the object.
  if (!answered_) {
    gtk_print_operation_cancel(operation_);
    reply_.error("closed", "the print dialog was closed before an answer");
  }
  g_object_unref(operation_);
}

void PdfPrintDialog::run(GtkWindow* parent) {
  GError* error = nullptr;
  const auto result = gtk_print_operation_run(operation_, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, &error);
  // Any other result is final. "done" may already have reported it during the call, in which case
  // finish() only frees the error.
  if (result != GTK_PRINT_OPERATION_RESULT_IN_PROGRESS)
    finish(result, error);
  else if (error)
    g_error_free(error);
}

void PdfPrintDialog::onDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer self) {
  auto* dialog = static_cast<PdfPrintDialog*>(self);
  dialog->document_->drawPage(page, gtk_print_context_get_cairo_context(context), gtk_print_context_get_width(context),
                              gtk_print_context_get_height(context));
}

void PdfPrintDialog::onRequestPageSetup(GtkPrintOperation*, GtkPrintContext*, gint, GtkPageSetup* setup,
                                        gpointer self) {
  auto* dialog = static_cast<PdfPrintDialog*>(self);
  // The setup passed in starts from what the dialog holds, so the document's page is applied again
  // for each page printed.
  applyDocumentPage(setup, dialog->jobName_, dialog->format_);
}

void PdfPrintDialog::onDone(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer self) {
  GError* error = nullptr;
  // Fetches an error that the caller owns; finish() takes it over and frees it on each of its
  // paths.
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR) gtk_print_operation_get_error(operation, &error);
  static_cast<PdfPrintDialog*>(self)->finish(result, error);  // ownership comes with it
}

void PdfPrintDialog::finish(GtkPrintOperationResult result, GError* error) {
  if (answered_) {
    if (error) g_error_free(error);
    return;
  }
  // Set before replying, so a second report or the destructor cannot answer again.
  answered_ = true;
  if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
    reply_.error("print-failed", error && error->message ? error->message : "printing failed");
  } else {
    reply_.success(result == GTK_PRINT_OPERATION_RESULT_APPLY);
  }
  if (error) g_error_free(error);
  // Last: the owner may hand this object on for release.
  if (onClosed_) onClosed_();
}
