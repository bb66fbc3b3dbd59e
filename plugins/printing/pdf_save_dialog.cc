/*
 * Shows a native save dialog for one PDF and answers the call once. The bytes wait in the object
 * until the user responds; answer() then writes them or reports the cancellation, and tells the
 * owner. If the object is destroyed first, the destructor gives the reply instead.
 */
#include "pdf_save_dialog.h"

#include "pdf_file_writer.h"

PdfSaveDialog::PdfSaveDialog(std::string bytes, const std::string& suggestedName, GtkWindow* parent,
                             engine::MethodReply reply, std::function<void()> onClosed)
    : bytes_(std::move(bytes)),
      native_(gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr)),
      reply_(std::move(reply)),
      onClosed_(std::move(onClosed)) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native_);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native_), parent != nullptr);
  // Restricts the choice to local files, because the writer needs a path.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, suggestedName.c_str());
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "PDF");
  gtk_file_filter_add_mime_type(filter, "application/pdf");
  // The chooser takes over the new filter's floating reference, so it is not released here.
  gtk_file_chooser_add_filter(chooser, filter);
  g_signal_connect(native_, "response", G_CALLBACK(onResponse), this);
}

PdfSaveDialog::~PdfSaveDialog() {
  g_signal_handlers_disconnect_by_data(native_, this);
  // Destroying closes the dialog but does not drop the reference held here; the unref that follows
  // does. The handler is disconnected beforehand so that no response arrives meanwhile.
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native_));
  g_object_unref(native_);
  if (!answered_) reply_.error("closed", "the save dialog was closed before an answer");
}

void PdfSaveDialog::show() { gtk_native_dialog_show(GTK_NATIVE_DIALOG(native_)); }

void PdfSaveDialog::onResponse(GtkNativeDialog*, gint response, gpointer self) {
  static_cast<PdfSaveDialog*>(self)->answer(response);
}

void PdfSaveDialog::answer(gint response) {
  if (answered_) return;
  answered_ = true;
  if (response != GTK_RESPONSE_ACCEPT) {
    reply_.success(nullptr);
  } else {
    // The returned string belongs to this function. A failed write is caught below, so that g_free
    // and the owner's notice still follow.
    gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native_));
    if (!path) {
      reply_.error("not-local", "the chosen file has no local path");
    } else {
      try {
        pdf_file_writer::write(path, bytes_);
        reply_.success(std::string(path));
      } catch (const engine::ChannelError& e) {
        reply_.error(e);
      }
      g_free(path);
    }
  }
  // Comes last, since the owner may take this object for release.
  if (onClosed_) onClosed_();
}
