#pragma once

#include <engine/messenger.h>
#include <gtk/gtk.h>

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "file_chooser_dialog.h"

// The file chooser's channel: opens one native dialog at a time, made transient for the
// window that holds the engine view.
class FileChooserHandler {
 public:
  explicit FileChooserHandler(GtkWidget* view);
  ~FileChooserHandler();
  FileChooserHandler(const FileChooserHandler&) = delete;
  FileChooserHandler& operator=(const FileChooserHandler&) = delete;

  void handle(const std::string& method, const nlohmann::json& arguments, const engine::MethodReply& reply);

 private:
  GtkWindow* parentWindow();
  void releaseDialog();

  GWeakRef view_;  // the view may go before the plugin
  std::unique_ptr<FileChooserDialog> dialog_;
};
