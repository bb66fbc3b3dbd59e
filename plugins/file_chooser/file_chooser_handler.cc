#include "file_chooser_handler.h"

#include <engine/view_window.h>
#include <nlohmann/json.hpp>

#include "file_chooser_options.h"

FileChooserHandler::FileChooserHandler(GtkWidget* view) { g_weak_ref_init(&view_, view); }

FileChooserHandler::~FileChooserHandler() {
  dialog_.reset();
  g_weak_ref_clear(&view_);
}

void FileChooserHandler::handle(const std::string& method, const nlohmann::json& arguments,
                                const engine::MethodReply& reply) {
  auto kind = FileChooserOptions::kindForMethod(method);
  if (!kind) return reply.notImplemented();
  try {
    const auto options = FileChooserOptions::fromJson(*kind, arguments);
    if (dialog_) return reply.error("already-open", "a file chooser is already open");
    dialog_ = std::make_unique<FileChooserDialog>(options, parentWindow(), reply, [this] { releaseDialog(); });
    dialog_->show();
  } catch (const engine::ChannelError& e) {
    reply.error(e);
  }
}

GtkWindow* FileChooserHandler::parentWindow() { return engine::windowOfView(&view_); }

// Called from the dialog's own response: the next call may open a new dialog at once,
// while this one is destroyed on a later turn of the loop, outside its signal handler.
void FileChooserHandler::releaseDialog() {
  std::shared_ptr<FileChooserDialog> done(std::move(dialog_));
  engine::postToMainLoop([done] {});
}
