#pragma once

#include <engine/messenger.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "print_backend.h"
#include "printing_arguments.h"

// One print through GTK's print dialog: the pages of a PDF drawn by poppler on the
// printer's context. Asynchronous (no nested main loop); it answers true when the
// document went to the printer (or to a file the user chose), false when the user
// cancelled, and an error when GTK's printing failed. `onClosed` tells the owner that it
// may release this object on a later turn of the loop.
class PdfPrintDialog {
 public:
  PdfPrintDialog(std::unique_ptr<PdfPages> document, const std::string& jobName,
                 const printing_arguments::PageFormat& format, engine::MethodReply reply,
                 std::function<void()> onClosed);
  ~PdfPrintDialog();
  PdfPrintDialog(const PdfPrintDialog&) = delete;
  PdfPrintDialog& operator=(const PdfPrintDialog&) = delete;

  void run(GtkWindow* parent);

 private:
  static void onDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer self);
  static void onRequestPageSetup(GtkPrintOperation*, GtkPrintContext*, gint page, GtkPageSetup* setup, gpointer self);
  static void onDone(GtkPrintOperation*, GtkPrintOperationResult result, gpointer self);
  void finish(GtkPrintOperationResult result, GError* error);

  std::unique_ptr<PdfPages> document_;
  GtkPrintOperation* operation_;
  engine::MethodReply reply_;
  std::function<void()> onClosed_;
  std::string jobName_;
  printing_arguments::PageFormat format_;
  bool answered_ = false;
};
