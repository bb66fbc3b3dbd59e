/*
 * Reads a whole file into a string through glib, directly or by way of runOneShot.
 */
#include "files/file_bytes.h"

#include <glib.h>

#include "async/one_shot_worker.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace fw {

std::string fileBytes(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    const std::string message = error ? error->message : "cannot read " + path;
    if (error) g_error_free(error);
    throw std::system_error(ENOENT, std::generic_category(), message);
  }
  // Using the length keeps NUL bytes in the content.
  std::string bytes(contents, length);
  g_free(contents);
  return bytes;
}

Task<std::string> fileBytesOffLoop(std::string path) {
  // The path is taken by value and moved on, so the job does not depend on the caller's string.
  return runOneShot([](std::string input) { return fileBytes(input); }, std::move(path));
}

}  // namespace fw
