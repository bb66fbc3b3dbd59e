#include "base/platform/picked_images_folder_provider.h"

#include <glib.h>
#include <state/state.h>
#include <unistd.h>

#include "base/platform/run_folders.h"

namespace app {

namespace {

// This run's folder under "tmp" in the application's cache folder. What earlier runs
// left there goes when it is first asked for; its own folder goes when the process ends.
std::string appTempFolder() {
  const char* program = g_get_prgname();
  gchar* path = g_build_filename(g_get_user_cache_dir(), program && *program ? program : "tolbrenn", "tmp", nullptr);
  std::string folder = path;
  g_free(path);
  return folder;
}

class PickedImagesRun {
 public:
  PickedImagesRun() {
    const std::string parent = appTempFolder();
    removeEndedRunFolders(parent, getpid());
    folder_ = runFolder(parent, getpid());
  }
  ~PickedImagesRun() { removeRunFolder(folder_); }
  PickedImagesRun(const PickedImagesRun&) = delete;
  PickedImagesRun& operator=(const PickedImagesRun&) = delete;

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace

const fw::Provider<std::string> appTempFolderProvider([](fw::Ref&) { return appTempFolder(); });

const fw::Provider<std::string> pickedImagesFolderProvider([](fw::Ref&) {
  static const PickedImagesRun run;
  return run.folder();
});

}  // namespace app
