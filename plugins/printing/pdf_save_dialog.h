#pragma once

#include <engine/messenger.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

// Saves a PDF where the user chooses, through the native save dialog (which asks before
// replacing a file). Answers the path written, none when the user cancelled, and an
// error when the file could not be written. No nested main loop.
class PdfSaveDialog {
 public:
  PdfSaveDialog(std::string bytes, const std::string& suggestedName, GtkWindow* parent, engine::MethodReply reply,
                std::function<void()> onClosed);
  ~PdfSaveDialog();
  PdfSaveDialog(const PdfSaveDialog&) = delete;
  PdfSaveDialog& operator=(const PdfSaveDialog&) = delete;

  void show();

 private:
  static void onResponse(GtkNativeDialog*, gint response, gpointer self);
  void answer(gint response);

  std::string bytes_;
  GtkFileChooserNative* native_;
  engine::MethodReply reply_;
  std::function<void()> onClosed_;
  bool answered_ = false;
};
