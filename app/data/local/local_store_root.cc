/*
 * Builds the paths as strings only; the store root extends the support directory and so shares its
 * failure.
 */
#include "data/local/local_store_root.h"

#include <glib.h>

#include <stdexcept>

namespace app {

namespace {
constexpr const char* kApplicationId = "com.tolbrenn.gps.operations";
}

std::string applicationSupportDirectory() {
  const char* data = g_get_user_data_dir();
  // A relative directory would make the store's location depend on the working directory, so it is
  // refused like a missing one.
  if (!data || !*data || !g_path_is_absolute(data))
    throw std::runtime_error("the application support directory cannot be resolved");
  g_autofree char* dir = g_build_filename(data, kApplicationId, nullptr);
  return dir;
}

std::string localStoreRoot() {
  g_autofree char* root = g_build_filename(applicationSupportDirectory().c_str(), "local_store", nullptr);
  return root;
}

}  // namespace app
