// The paper photo picker over a test handler on the file chooser channel: a wide photo
// comes back 1600 pixels wide, a file GdkPixbuf cannot decode passes unchanged, a
// cancelled choice gives nothing and a failing chooser fails.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <engine/plugin_channels.h>
#include <files/file_bytes.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/paper_photo_picker.h"
#include "framework/db/temp_dir.h"

namespace {

// The width is part of the file name, so pictures of different widths can share a folder. A new
// pixbuf's memory is not cleared, hence the fill before saving.
std::string drawnJpeg(const std::string& folder, int width, int height) {
  const std::string path = folder + "/wide-" + std::to_string(width) + ".jpg";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x8899AAFF);
  // The first nullptr is the unused error slot, the last one ends the list of save options.
  EXPECT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "jpeg", nullptr, nullptr));
  g_object_unref(pixbuf);
  return path;
}

// Reads the size without decoding the whole picture. An unreadable file gives -1, which equals no
// expected width.
int widthOf(const std::string& path) {
  int width = 0, height = 0;
  return gdk_pixbuf_get_file_info(path.c_str(), &width, &height) ? width : -1;
}

// Picked copies go to a subfolder of the temporary folder, apart from the source pictures that the
// tests draw there.
struct PickerRig {
  PickerRig() {
    h.extraOverrides.push_back(app::pickedImagesFolderProvider.overrideWithValue(dir.path() + "/picked"));
  }
  // The chooser answers `answer` to either method, or fails when `fails`.
  void chooser(nlohmann::json answer, bool fails = false) {
    // The answer is captured by value because the handler runs after this call has returned.
    // `methods` records which chooser call the picker made.
    h.messenger.setMethodHandler(engine::channels::kFileChooser,
                                 [answer, fails, this](const std::string& method, const nlohmann::json&,
                                                       engine::MethodReply reply) {
                                   methods.push_back(method);
                                   if (fails) reply.error("chooser_failed", "no portal");
                                   else reply.success(answer);
                                 });
  }
  std::vector<std::string> pick(fw::ImageSource source) {
    return apptest::AuthHarness::run(h.container().read(app::paperPhotoPickerProvider)(source));
  }
  apptest::AuthHarness h;
  testsupport::TempDir dir;
  std::vector<std::string> methods;
};

// The order of the results must follow the chooser's list, since each index is compared with its
// own source: 4000 wide becomes 1600, 800 stays, and the text file keeps its bytes.
TEST(PaperPhotoPicker, WidePhotosShrinkUndecodableFilesPassAndACancelGivesNothing) {
  PickerRig rig;
  const std::string wide = drawnJpeg(rig.dir.path(), 4000, 1000);
  const std::string small = drawnJpeg(rig.dir.path(), 800, 600);
  const std::string odd = rig.dir.path() + "/scan.heic";
  std::ofstream(odd) << "not a picture GdkPixbuf reads";
  rig.chooser(nlohmann::json::array({wide, small, odd}));
  const std::vector<std::string> picked = rig.pick(fw::ImageSource::gallery);
  ASSERT_EQ(picked.size(), 3u);
  EXPECT_EQ(rig.methods, std::vector<std::string>{"openFiles"}) << "the gallery chooses several";
  EXPECT_EQ(widthOf(picked[0]), 1600);
  EXPECT_EQ(widthOf(picked[1]), 800) << "never enlarged";
  EXPECT_EQ(fw::fileBytes(picked[2]), fw::fileBytes(odd)) << "an undecodable file passes unchanged";

  rig.methods.clear();
  // A single choice comes back as a plain string, not as a list of one.
  rig.chooser(wide);
  const std::vector<std::string> camera = rig.pick(fw::ImageSource::camera);
  ASSERT_EQ(camera.size(), 1u);
  EXPECT_EQ(rig.methods, std::vector<std::string>{"openFile"}) << "the camera's stand-in: one file";
  EXPECT_EQ(widthOf(camera[0]), 1600);

  for (const fw::ImageSource source : {fw::ImageSource::gallery, fw::ImageSource::camera}) {
    // A null answer is how the chooser reports a cancel, and both methods must read it as an empty
    // result.
    rig.chooser(nullptr);
    EXPECT_TRUE(rig.pick(source).empty()) << "a cancelled choice";
  }
  rig.chooser(nullptr, true);
  // A failure has to reach the caller as an exception, otherwise it would look like a cancel.
  EXPECT_ANY_THROW(rig.pick(fw::ImageSource::gallery)) << "a failing chooser fails";
}

}  // namespace
