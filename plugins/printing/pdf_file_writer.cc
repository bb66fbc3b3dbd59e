/*
 * Replaces a file's contents and prepares the path for a shared document, turning failures into
 * ChannelError.
 */
#include "pdf_file_writer.h"

#include <engine/channel_error.h>
#include <glib.h>
#include <glib/gstdio.h>

namespace pdf_file_writer {

void write(const std::string& path, const std::string& bytes) {
  GError* error = nullptr;
  // The length is passed explicitly because a PDF may contain zero bytes. The message is copied
  // into a string before the GError that owns it is freed.
  if (!g_file_set_contents(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()), &error)) {
    std::string message = error && error->message ? error->message : "the file could not be written";
    if (error) g_error_free(error);
    throw engine::ChannelError(kWriteFailedCode, message);
  }
}

std::string sharedPath(const std::string& fileName) {
  gchar* folder = g_build_filename(g_get_user_cache_dir(), "tolbrenn", "shared", nullptr);
  std::string dir = folder;
  g_free(folder);
  // An existing folder counts as success; folders made here are open to the user alone.
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0)
    throw engine::ChannelError(kWriteFailedCode, "the folder " + dir + " could not be made");
  gchar* path = g_build_filename(dir.c_str(), fileName.c_str(), nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

}  // namespace pdf_file_writer
