// The folders of one run: the folders of ended runs go at the start, a run's own folder
// goes with what it holds, and nothing else in their parent is touched.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/platform/run_folders.h"

namespace {

namespace fs = std::filesystem;

class RunFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* made = g_dir_make_tmp("run-folders-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    parent = made;
    g_free(made);
  }
  void TearDown() override { fs::remove_all(parent); }

  std::string folderWithAPhoto(const std::string& name) {
    const fs::path folder = fs::path(parent) / name;
    fs::create_directories(folder);
    std::ofstream(folder / "photo.jpg") << "jpeg";
    return folder.string();
  }

  std::string parent;
};

TEST_F(RunFolders, TheStartRemovesWhatEndedRunsLeftAndKeepsRunningOnes) {
  const int own = getpid();
  const int running = getppid();  // the process that started this test runs while it does
  const std::string ownFolder = app::runFolder(parent, own);
  ASSERT_EQ(fs::path(ownFolder).parent_path(), fs::path(parent));
  folderWithAPhoto(fs::path(ownFolder).filename().string());
  folderWithAPhoto(fs::path(app::runFolder(parent, running)).filename().string());
  folderWithAPhoto("run-999999999");  // beyond any pid the system hands out: that run ended
  folderWithAPhoto("tiles");          // not a run's folder
  std::ofstream(fs::path(parent) / "clip_1.m4a") << "a queued attachment";

  app::removeEndedRunFolders(parent, own);

  EXPECT_TRUE(fs::exists(fs::path(ownFolder) / "photo.jpg"));
  EXPECT_TRUE(fs::exists(fs::path(app::runFolder(parent, running)) / "photo.jpg"));
  EXPECT_FALSE(fs::exists(fs::path(parent) / "run-999999999"));
  EXPECT_TRUE(fs::exists(fs::path(parent) / "tiles" / "photo.jpg"));
  EXPECT_TRUE(fs::exists(fs::path(parent) / "clip_1.m4a")) << "what a queue may still send stays";

  app::removeRunFolder(ownFolder);
  EXPECT_FALSE(fs::exists(ownFolder));
}

TEST_F(RunFolders, AMissingParentLeavesNothingToRemove) {
  const std::string missing = (fs::path(parent) / "not-made").string();
  app::removeEndedRunFolders(missing, getpid());
  app::removeRunFolder(app::runFolder(missing, getpid()));
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
