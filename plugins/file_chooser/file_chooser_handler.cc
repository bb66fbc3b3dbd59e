#include "file_chooser_handler.h"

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

// The window of the view, when the view still lives and sits in one.
GtkWindow* FileChooserHandler::parentWindow() {
  auto* view = static_cast<GtkWidget*>(g_weak_ref_get(&view_));
  if (!view) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(view);
  GtkWindow* window = gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  g_object_unref(view);
  return window;
}

// Called from the dialog's own response: the next call may open a new dialog at once,
// while this one is destroyed on a later turn of the loop, outside its signal handler.
void FileChooserHandler::releaseDialog() {
  std::shared_ptr<FileChooserDialog> done(std::move(dialog_));
  engine::postToMainLoop([done] {});
}
