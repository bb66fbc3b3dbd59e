#include "base/platform/picked_images_folder_provider.h"

#include <glib.h>
#include <state/state.h>

namespace app {

const fw::Provider<std::string> pickedImagesFolderProvider([](fw::Ref&) {
  const char* program = g_get_prgname();
  gchar* path = g_build_filename(g_get_user_cache_dir(), program && *program ? program : "tolbrenn", "tmp", nullptr);
  std::string folder = path;
  g_free(path);
  return folder;
});

}  // namespace app
