// The driver document picker over a scripted file chooser: images only, every pick
// re-encoded as a JPEG of at most 1600 pixels wide in the picked-images folder, a cancel
// giving none, and the camera failing without asking anything.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <async/run_sync.h>
#include <engine/plugin_channels.h>
#include <state/state.h>
#include "framework/db/temp_dir.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/i18n/locale_provider.h"
#include "base/platform/messenger_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/driver_document_picker.h"

namespace {

// A picture of `width` by `height` saved as PNG (with alpha) at `path`.
void writePicture(const std::string& path, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x3366CC80);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
}

std::string firstBytes(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  return bytes;
}

struct PickerRig {
  PickerRig() {
    messenger.setMethodHandler(
        engine::channels::kFileChooser,
        [this](const std::string& method, const nlohmann::json& arguments, engine::MethodReply reply) {
          calls.push_back({method, arguments});
          reply.success(answer);
        });
  }
  app::DriverDocumentPicker picker() { return container.read(app::driverDocumentPickerProvider); }
  std::optional<std::string> pick(fw::ImageSource source) { return fw::runSync(picker()(source)); }

  testsupport::TempDir dir;
  std::string folder = dir.path() + "/cache/tmp";
  engine::Messenger messenger;
  fw::ProviderContainer container{{app::messengerProvider.overrideWithValue(&messenger),
                                   app::localeProvider.overrideWithValue(std::string("fr")),
                                   app::pickedImagesFolderProvider.overrideWithValue(folder)}};
  nlohmann::json answer;
  std::vector<std::pair<std::string, nlohmann::json>> calls;
};

}  // namespace

TEST(DriverDocumentPicker, EveryPickIsAJpegAtMost1600PixelsWide) {
  struct Case {
    const char* name;
    int width, height;
    int expectedWidth, expectedHeight;
  };
  for (const Case& c : {Case{"a wide photo", 3200, 1000, 1600, 500}, Case{"exactly 1600", 1600, 900, 1600, 900},
                        Case{"a small one", 640, 480, 640, 480}, Case{"a tall one", 1700, 3401, 1600, 3201}}) {
    SCOPED_TRACE(c.name);
    PickerRig rig;
    const std::string picked = rig.dir.path() + "/picked.png";
    writePicture(picked, c.width, c.height);
    rig.answer = picked;
    const std::optional<std::string> path = rig.pick(fw::ImageSource::gallery);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->rfind(rig.folder + "/", 0), 0u) << *path;
    EXPECT_EQ(firstBytes(*path, 3), "\xFF\xD8\xFF");  // a JPEG
    int width = 0;
    int height = 0;
    ASSERT_NE(gdk_pixbuf_get_file_info(path->c_str(), &width, &height), nullptr);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_EQ(rig.calls[0].first, "openFile");
    EXPECT_EQ(rig.calls[0].second.at("filters"),
              nlohmann::json::parse(R"([{"label": "Images", "mimeTypes": ["image/*"]}])"));
  }
}

TEST(DriverDocumentPicker, ACancelGivesNoneAndTheCameraFailsWithoutAsking) {
  PickerRig rig;
  rig.answer = nullptr;
  EXPECT_EQ(rig.pick(fw::ImageSource::gallery), std::nullopt);
  EXPECT_EQ(rig.calls.size(), 1u);
  EXPECT_THROW(rig.pick(fw::ImageSource::camera), std::runtime_error);
  EXPECT_EQ(rig.calls.size(), 1u);
  // A picked file that is not an image fails, and nothing is left in the folder.
  const std::string text = rig.dir.path() + "/notes.png";
  std::ofstream(text) << "not a picture";
  rig.answer = text;
  EXPECT_THROW(rig.pick(fw::ImageSource::gallery), std::runtime_error);
  GDir* folder = g_dir_open(rig.folder.c_str(), 0, nullptr);
  if (folder) {
    EXPECT_EQ(g_dir_read_name(folder), nullptr);
    g_dir_close(folder);
  }
}
