/*
 * Shows a native GTK file chooser and turns its outcome into at most one reply to the waiting
 * call. The constructor sets up the dialog and connects its response signal, and show() presents
 * it. The first response goes through answer(), which replies and then tells the owner. The
 * answered_ flag links this path to the destructor, which replies with an error if no response
 * came.
 */
#include "file_chooser_dialog.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using Kind = FileChooserOptions::Kind;

// Both open kinds share one action; applyOptions tells them apart by allowing multiple selection
// for OpenFiles.
GtkFileChooserAction actionFor(Kind kind) {
  switch (kind) {
    case Kind::SaveFile:
      return GTK_FILE_CHOOSER_ACTION_SAVE;
    case Kind::ChooseFolder:
      return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case Kind::OpenFile:
    case Kind::OpenFiles:
      break;
  }
  return GTK_FILE_CHOOSER_ACTION_OPEN;
}

// The pointer belongs to the optional, so it is valid only while that text lives unchanged. Null
// leaves the title or button label to GTK.
const char* orNull(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// The local path of a chosen file; none for a file that lives elsewhere (a remote mount).
std::optional<std::string> localPath(GFile* file) {
  gchar* path = file ? g_file_get_path(file) : nullptr;
  if (!path) return std::nullopt;
  std::string out = path;
  g_free(path);
  return out;
}

void applyOptions(GtkFileChooser* chooser, const FileChooserOptions& options) {
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, options.kind == Kind::OpenFiles);
  if (options.kind == Kind::SaveFile) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (options.initialDirectory) gtk_file_chooser_set_current_folder(chooser, options.initialDirectory->c_str());
  if (options.suggestedName) gtk_file_chooser_set_current_name(chooser, options.suggestedName->c_str());
  // A folder chooser lists folders only: file-type filters would have nothing to act on.
  if (options.kind == Kind::ChooseFolder) return;
  // The chooser takes over the floating reference of each new filter, so nothing is released here.
  for (const auto& spec : options.filters) gtk_file_chooser_add_filter(chooser, spec.toGtkFilter());
}

}  // namespace

FileChooserDialog::FileChooserDialog(const FileChooserOptions& options, GtkWindow* parent, engine::MethodReply reply,
                                     std::function<void()> onClosed)
    : kind_(options.kind),
      native_(gtk_file_chooser_native_new(orNull(options.title), parent, actionFor(options.kind),
                                          orNull(options.acceptLabel), nullptr)),
      reply_(std::move(reply)),
      onClosed_(std::move(onClosed)) {
  // Without a parent there is no window to block.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native_), parent != nullptr);
  applyOptions(GTK_FILE_CHOOSER(native_), options);
  // The signal keeps a bare pointer to this object, so the destructor has to disconnect it.
  g_signal_connect(native_, "response", G_CALLBACK(onResponse), this);
}

FileChooserDialog::~FileChooserDialog() {
  // Disconnecting comes first, so that closing the dialog cannot call back into an object being
  // destroyed. The unref then drops the reference that the constructor got.
  g_signal_handlers_disconnect_by_data(native_, this);
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native_));
  g_object_unref(native_);
  if (!answered_) reply_.error("closed", "the file chooser was closed before an answer");
}

void FileChooserDialog::show() { gtk_native_dialog_show(GTK_NATIVE_DIALOG(native_)); }

void FileChooserDialog::onResponse(GtkNativeDialog*, gint response, gpointer self) {
  static_cast<FileChooserDialog*>(self)->answer(response);
}

void FileChooserDialog::answer(gint response) {
  if (answered_) return;
  // Set before replying, so that a further response is ignored and the destructor does not answer
  // again.
  answered_ = true;
  // Cancelling is not an error: openFiles then gets an empty list, the other kinds get null.
  if (response == GTK_RESPONSE_ACCEPT)
    answerAccepted();
  else if (kind_ == Kind::OpenFiles)
    reply_.success(nlohmann::json::array());
  else
    reply_.success(nullptr);
  // Last: the owner may hand this object on for release.
  if (onClosed_) onClosed_();
}

void FileChooserDialog::answerAccepted() {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native_);
  if (kind_ != Kind::OpenFiles) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    auto path = localPath(file);
    if (file) g_object_unref(file);
    if (path)
      reply_.success(*path);
    else
      reply_.error("not-local", "the chosen file has no local path");
    return;
  }
  nlohmann::json paths = nlohmann::json::array();
  // A single file without a local path fails the whole selection: two local files and a remote one
  // give "not-local" and no paths.
  bool allLocal = true;
  GSList* files = gtk_file_chooser_get_files(chooser);
  for (GSList* l = files; l; l = l->next) {
    auto path = localPath(G_FILE(l->data));
    if (path)
      paths.push_back(*path);
    else
      allLocal = false;
  }
  // Frees the list and the reference held on each file.
  g_slist_free_full(files, g_object_unref);
  if (allLocal)
    reply_.success(std::move(paths));
  else
    reply_.error("not-local", "a chosen file has no local path");
}
