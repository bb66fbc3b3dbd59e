// The private directory for recordings and clips: its mode, a directory already there,
// and files made only where nothing stands yet.
#include <files/private_temp_dir.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/wide_umask.h"

namespace {

// Makes a new, uniquely named directory at each call. The caller gets only its path and has to
// remove it.
std::string scratch() {
  char* made = g_dir_make_tmp("private-dir-test-XXXXXX", nullptr);
  std::string path = made;
  g_free(made);
  return path;
}

mode_t modeOf(const std::string& path) {
  // lstat reports on the link itself, so a symbolic link standing at the path would not pass for
  // the directory it leads to.
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  // Drops the file type bits and keeps the permissions with setuid, setgid and sticky, so a plain
  // private directory compares equal to 0700.
  return st.st_mode & 07777;
}

}  // namespace

TEST(PrivateTempDirTest, IsTheUsersOwnAndNarrow) {
  testsupport::WideUmask wide;
  const std::string runtime = scratch();
  const std::string dir = fw::PrivateTempDir::makeIn(runtime);
  EXPECT_EQ(dir, runtime + "/tolbrenn");
  EXPECT_EQ(modeOf(dir), 0700u);
  ::chmod(dir.c_str(), 0755);
  // The directory stands at 0755 by now, so this call has to accept an existing one and also bring
  // its mode back.
  EXPECT_EQ(fw::PrivateTempDir::makeIn(runtime), dir) << "taken again";
  EXPECT_EQ(modeOf(dir), 0700u) << "and narrowed";

  const std::string fresh = fw::PrivateTempDir::makeIn("");
  EXPECT_EQ(modeOf(fresh), 0700u);
  EXPECT_NE(fresh, fw::PrivateTempDir::makeIn("")) << "a new one each time without a runtime directory";

  const std::string planted = scratch();
  const std::string elsewhere = scratch();
  // The link leads to a real directory, so a check that follows links would be satisfied here.
  std::filesystem::create_directory_symlink(elsewhere, planted + "/tolbrenn");
  EXPECT_THROW(fw::PrivateTempDir::makeIn(planted), std::filesystem::filesystem_error) << "a link is not taken";
  for (const auto& p : {runtime, planted, elsewhere}) std::filesystem::remove_all(p);
  std::filesystem::remove_all(fresh);
}

TEST(PrivateTempDirTest, FilesAreMadeOnlyWhereNothingStands) {
  testsupport::WideUmask wide;
  const std::string dir = fw::PrivateTempDir::makeIn(scratch());
  const std::string leg = dir + "/call_near_1700000000000.m4a";
  fw::PrivateTempDir::createExclusive(leg);
  EXPECT_EQ(modeOf(leg), 0600u);
  EXPECT_THROW(fw::PrivateTempDir::createExclusive(leg), std::filesystem::filesystem_error) << "an existing file";

  const std::string target = dir + "/elsewhere.txt";
  std::ofstream(target) << "kept";
  const std::string far = dir + "/call_far_1700000000000.m4a";
  std::filesystem::create_symlink(target, far);
  EXPECT_THROW(fw::PrivateTempDir::createExclusive(far), std::filesystem::filesystem_error) << "a planted link";
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "kept") << "nothing written through the link";
  // The directory is one level below the scratch one, so removing its parent clears both.
  std::filesystem::remove_all(std::filesystem::path(dir).parent_path());
}
