#pragma once

#include <engine/messenger.h>
#include <gtk/gtk.h>

#include <functional>

#include "file_chooser_options.h"

// One open native file chooser and the call that it answers. It never runs a nested main
// loop: the answer goes from the dialog's "response" signal. `onClosed` tells the owner
// that the dialog has answered, so that it may release it on a later turn of the loop.
class FileChooserDialog {
 public:
  FileChooserDialog(const FileChooserOptions& options, GtkWindow* parent, engine::MethodReply reply,
                    std::function<void()> onClosed);
  ~FileChooserDialog();
  FileChooserDialog(const FileChooserDialog&) = delete;
  FileChooserDialog& operator=(const FileChooserDialog&) = delete;

  void show();

 private:
  static void onResponse(GtkNativeDialog* dialog, gint response, gpointer self);
  void answer(gint response);
  void answerAccepted();

  FileChooserOptions::Kind kind_;
  GtkFileChooserNative* native_;
  engine::MethodReply reply_;
  std::function<void()> onClosed_;
  bool answered_ = false;
};
