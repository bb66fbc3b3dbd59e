// A file read away from the main loop: the bytes come back whole, binary ones included,
// and a file that cannot be read fails the task as the read on the loop would.
#include <async/run_sync.h>
#include <files/file_bytes.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

TEST(FileBytesOffLoop, GivesTheWholeFileOrItsFailure) {
  gchar* made = g_dir_make_tmp("file-bytes-XXXXXX", nullptr);
  ASSERT_NE(made, nullptr);
  const std::string folder = made;
  g_free(made);
  const std::string path = folder + "/photo.jpg";
  const std::string bytes = std::string("\xFF\xD8\0jpeg", 7) + std::string(300000, 'x');
  std::ofstream(path, std::ios::binary) << bytes;

  EXPECT_EQ(fw::runSync(fw::fileBytesOffLoop(path)), bytes);
  EXPECT_EQ(fw::runSync(fw::fileBytesOffLoop(path)), fw::fileBytes(path)) << "the same read as on the loop";
  EXPECT_THROW(fw::runSync(fw::fileBytesOffLoop(folder + "/missing.jpg")), std::system_error);

  std::filesystem::remove_all(folder);
}

}  // namespace
