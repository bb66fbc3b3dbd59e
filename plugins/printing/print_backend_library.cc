/*
 * Loads the backend library on demand and caches the table it exports. get() settles the path,
 * open() loads the library and looks up the entry function, and a failure is both logged and
 * thrown.
 */
#include "print_backend_library.h"

#include <dlfcn.h>
#include <engine/channel_error.h>
#include <glib.h>

#include <utility>

namespace {

// Why the library at `path` gave no table, or empty when it did (into `table`).
std::string open(const std::string& path, const PrintBackend*& table) {
  // RTLD_NOW makes unresolved functions fail here, with a reason to report, rather than in the
  // middle of a later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    return error ? error : path + " could not be loaded";
  }
  auto entry = reinterpret_cast<PrintBackendEntry>(dlsym(handle, kPrintBackendEntry));
  table = entry ? entry() : nullptr;
  if (table) return {};
  // Closed only when there is no table; on success the handle stays open, since the table's
  // functions live in that library.
  dlclose(handle);
  return path + " has no " + kPrintBackendEntry;
}

}  // namespace

PrintBackendLibrary::PrintBackendLibrary(std::string path) : path_(std::move(path)) {}

std::string PrintBackendLibrary::besidePlugin() {
  Dl_info info{};
  // The address of a function compiled into the plugin leads the loader to the plugin's own file.
  if (!dladdr(reinterpret_cast<void*>(&PrintBackendLibrary::besidePlugin), &info) || !info.dli_fname)
    return kPrintBackendLibrary;  // then the loader's own search finds it, or says why not
  gchar* folder = g_path_get_dirname(info.dli_fname);
  gchar* path = g_build_filename(folder, kPrintBackendLibrary, nullptr);
  std::string out = path;
  g_free(path);
  g_free(folder);
  return out;
}

const PrintBackend& PrintBackendLibrary::get() {
  if (table_) return *table_;
  // The path is kept even if loading fails, while table_ stays null, so the next call tries the
  // same file again.
  if (!path_) path_ = besidePlugin();
  const std::string why = open(*path_, table_);
  if (!table_) {
    g_warning("printing: the printing library could not be loaded: %s", why.c_str());
    throw engine::ChannelError(kPrintingUnavailableCode, "the printing library could not be loaded: " + why);
  }
  return *table_;
}
