// A trip's media against a loopback server: the one multipart POST with its fields in
// order, the resumable upload from 1 MiB and its fall-back, the stored id, the time-outs
// handed to the client, the plant and portal paths; and the picker over a scripted file
// chooser.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <async/run_sync.h>
#include <engine/plugin_channels.h>
#include <state/state.h>
#include "framework/db/temp_dir.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "components/trip_media_picker.h"
#include "features/concrete_trips/trip_media_upload.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/i18n/locale_provider.h"
#include "data/concrete/service/trip_media.h"
#include "data/provider_future.h"
#include "base/platform/picked_images_folder_provider.h"
#include "support/form_parts.h"

namespace {

using testsupport::FormPart;
using testsupport::formPartsOf;
using testsupport::LoopbackReply;
using testsupport::namesOf;
using testsupport::partNamed;
using testsupport::RecordedRequest;

// Fixed capture details, so that the fields sent can be compared exactly. The time is
// 2026-01-01T00:00:00 UTC plus 42 ms, which shows that the milliseconds survive.
app::CaptureMeta fixedMeta() {
  app::CaptureMeta meta;
  meta.captureSource = "gallery";
  meta.capturedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600042));
  meta.osVersion = "Debian 12";
  meta.appVersion = "1.4.0";
  return meta;
}

// A JPEG's first bytes, then filler, `size` bytes in all.
std::string jpegBytes(std::size_t size) {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  bytes.resize(size, 'j');
  return bytes;
}

// Uploads real files from a temporary folder to the loopback server, with tokens already stored. A
// test registers its routes before calling upload(), which blocks until the upload ends and lets
// its exceptions through to the caller.
struct MediaRig {
  MediaRig() { h.storeTokens(); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::optional<std::string> upload(const std::string& path, std::optional<std::string> caption = std::nullopt) {
    return fw::runSync(app::uploadTripMediaId(h.container(), "t-1", path, std::move(caption), fixedMeta()));
  }
  std::vector<RecordedRequest> requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : h.server.requests())
      if (r.path == path) found.push_back(r);
    return found;
  }
  testsupport::TempDir dir;
  apptest::AuthHarness h;
};

constexpr const char* kMediaPath = "/api/v1/concrete-trips/t-1/media";

}  // namespace

TEST(TripMediaUpload, ASmallPhotoGoesInOneMultipartPostWithItsFieldsInOrder) {
  MediaRig rig;
  rig.h.server.on("POST", kMediaPath, LoopbackReply::json(201, R"({"media":{"id":"m-9"}})"));
  // 900,000 bytes is still under 1 MiB (1,048,576), so the resumable route must not be tried.
  const std::string bytes = jpegBytes(900 * 1000);
  EXPECT_EQ(rig.upload(rig.write("pour.jpg", bytes), std::string("  slump 14 cm ")), "m-9");
  EXPECT_EQ(rig.requestsTo("/api/v1/uploads").size(), 0u);
  const std::vector<RecordedRequest> posts = rig.requestsTo(kMediaPath);
  ASSERT_EQ(posts.size(), 1u);
  const std::vector<FormPart> parts = formPartsOf(posts[0]);
  // The comparison covers order as well as names: the file comes last, after all the text fields.
  // devicePlatform and appProfile are sent although fixedMeta() does not set them.
  EXPECT_EQ(namesOf(parts), (std::vector<std::string>{"caption", "captureSource", "capturedAt", "devicePlatform",
                                                      "osVersion", "appProfile", "appVersion", "file"}));
  EXPECT_EQ(partNamed(parts, "caption")->bytes, "slump 14 cm");
  EXPECT_EQ(partNamed(parts, "captureSource")->bytes, "gallery");
  EXPECT_EQ(partNamed(parts, "capturedAt")->bytes, "2026-01-01T00:00:00.042Z");
  const FormPart* file = partNamed(parts, "file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "pour.jpg");
  EXPECT_EQ(file->contentType, "image/jpeg");
  EXPECT_EQ(file->bytes, bytes);
}

TEST(TripMediaUpload, ABlankCaptionSendsNoCaptionField) {
  // A missing caption and one of spaces alone are treated alike: the field is left out, not sent
  // empty.
  for (const std::optional<std::string>& caption : {std::optional<std::string>(), std::optional<std::string>("   ")}) {
    MediaRig rig;
    // The id is a JSON number here and must come back as the text "7".
    rig.h.server.on("POST", kMediaPath, LoopbackReply::json(201, R"({"media":{"id":7}})"));
    EXPECT_EQ(rig.upload(rig.write("a.jpg", jpegBytes(2000)), caption), "7");
    const std::vector<RecordedRequest> posts = rig.requestsTo(kMediaPath);
    ASSERT_EQ(posts.size(), 1u);
    const std::vector<FormPart> parts = formPartsOf(posts[0]);
    EXPECT_EQ(partNamed(parts, "caption"), nullptr);
  }
}

// At 3 MiB the resumable route is tried first. A 404 there means that the server does not offer
// it, so the whole file goes again in the single post and the caller sees only the id.
TEST(TripMediaUpload, ALargeVideoTriesTheResumableUploadAndFallsBackOnA404) {
  MediaRig rig;
  rig.h.server.on("POST", "/api/v1/uploads", LoopbackReply::json(404, R"({"error":"not_found"})"));
  rig.h.server.on("POST", kMediaPath, LoopbackReply::json(201, R"({"media":{"id":"v-1"}})"));
  const std::string bytes(3 * 1024 * 1024, 'v');
  EXPECT_EQ(rig.upload(rig.write("pour.mp4", bytes)), "v-1");
  const std::vector<RecordedRequest> opened = rig.requestsTo("/api/v1/uploads");
  ASSERT_EQ(opened.size(), 1u);
  const nlohmann::json opening = nlohmann::json::parse(opened[0].body);
  // The opening is searched as text, so the test fixes the values sent but not the names of their
  // fields.
  EXPECT_EQ(opening.dump().find("trip_media") != std::string::npos, true) << opening.dump();
  EXPECT_NE(opening.dump().find("\"t-1\""), std::string::npos) << opening.dump();
  const std::vector<RecordedRequest> posts = rig.requestsTo(kMediaPath);
  ASSERT_EQ(posts.size(), 1u);
  const std::vector<FormPart> parts = formPartsOf(posts[0]);
  const FormPart* file = partNamed(parts, "file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->contentType, "video/mp4");
  EXPECT_EQ(file->bytes.size(), bytes.size());
}

TEST(TripMediaUpload, BytesAndANameThatTellNoTypeGoStraightToThePostWithoutAType) {
  MediaRig rig;
  rig.h.server.on("POST", kMediaPath, LoopbackReply::json(201, R"({"media":{"id":"x"}})"));
  // The file is large enough for the resumable route, but neither its bytes nor its name, which
  // has no extension, gives a type. It therefore skips that route, and its part carries no content
  // type at all.
  EXPECT_EQ(rig.upload(rig.write("blob", std::string(3 * 1024 * 1024, '\x01'))), "x");
  EXPECT_EQ(rig.requestsTo("/api/v1/uploads").size(), 0u);
  const std::vector<RecordedRequest> posts = rig.requestsTo(kMediaPath);
  ASSERT_EQ(posts.size(), 1u);
  const std::vector<FormPart> parts = formPartsOf(posts[0]);
  const FormPart* file = partNamed(parts, "file");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->contentType, std::nullopt);
}

// Both the status and the body count: a 200 with a good id gives none, and so does a 201 whose id
// is null or missing. None of these answers throws.
TEST(TripMediaUpload, TheStoredIdOnlyFromA201WithAMediaId) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::optional<std::string> id;
  };
  for (const Case& c : {Case{"201 with an id", 201, R"({"media":{"id":"m-1"}})", "m-1"},
                        Case{"201 without media", 201, R"({"ok":true})", std::nullopt},
                        Case{"201 with a null id", 201, R"({"media":{"id":null}})", std::nullopt},
                        Case{"200 with an id", 200, R"({"media":{"id":"m-2"}})", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    MediaRig rig;
    rig.h.server.on("POST", kMediaPath, LoopbackReply::json(c.status, c.body));
    EXPECT_EQ(rig.upload(rig.write("a.jpg", jpegBytes(100))), c.id);
    // The second function reports the same outcome as a plain bool: true exactly when there is an
    // id.
    EXPECT_EQ(fw::runSync(app::uploadTripMedia(rig.h.container(), "t-1", rig.write("b.jpg", jpegBytes(100)),
                                               std::nullopt, fixedMeta())),
              c.id.has_value());
  }
}

TEST(TripMediaUpload, TheSinglePostCarriesTheLongTimeOutsAndFailsWithTheClientsOwnError) {
  MediaRig rig;
  // The two values differ, so a swap of the send and receive time-outs would be noticed. The short
  // one, 50 ms, also keeps the wait for the stalled server brief.
  rig.h.extraOverrides.push_back(app::tripMediaTimeoutsProvider.overrideWithValue(
      app::TripMediaTimeouts{std::chrono::milliseconds(4000), std::chrono::milliseconds(50)}));
  std::vector<std::pair<std::optional<std::chrono::milliseconds>, std::optional<std::chrono::milliseconds>>> seen;
  // Records the time-outs of each request the client is about to send.
  rig.h.container().read(app::apiProvider)->client().addRequestInterceptor([&seen](fw::HttpRequest request) {
    // The inner lambda captures nothing and takes what it needs as parameters. Parameters are
    // copied into the coroutine's frame, while captures would live in the temporary lambda and be
    // gone if the task ran later.
    return [](fw::HttpRequest r, decltype(seen)* into) -> fw::Task<fw::HttpRequest> {
      into->emplace_back(r.sendTimeout, r.receiveTimeout);
      co_return r;
    }(std::move(request), &seen);
  });
  // The default time-outs are the long ones.
  EXPECT_EQ(app::TripMediaTimeouts{}.send, std::chrono::seconds(300));
  EXPECT_EQ(app::TripMediaTimeouts{}.receive, std::chrono::seconds(120));
  // A server that never answers: the shortened receive time-out ends the upload with the
  // HTTP client's failure, not an ApiFailure (the screen then shows its fall-back).
  rig.h.server.on("POST", kMediaPath, LoopbackReply::stalled());
  EXPECT_THROW(rig.upload(rig.write("a.jpg", jpegBytes(100))), fw::HttpException);
  ASSERT_FALSE(seen.empty());
  // The last request recorded is the media post; any request made before it is not looked at.
  EXPECT_EQ(seen.back().first, std::chrono::milliseconds(4000));
  EXPECT_EQ(seen.back().second, std::chrono::milliseconds(50));
}

// Only a missing route leads to the fall-back. A 403 on the opening is a real refusal, so it is
// thrown and the single post is never tried.
TEST(TripMediaUpload, ARefusalOfTheResumableOpeningReachesTheCallerAsAnApiFailure) {
  MediaRig rig;
  rig.h.server.on("POST", "/api/v1/uploads", LoopbackReply::json(403, R"({"error":"forbidden"})"));
  EXPECT_THROW(rig.upload(rig.write("big.mp4", std::string(2 * 1024 * 1024, 'v'))), app::ApiFailure);
  EXPECT_EQ(rig.requestsTo(kMediaPath).size(), 0u);
  // A file that does not exist ends in a system error, which a caller must handle apart from an
  // ApiFailure.
  EXPECT_THROW(rig.upload(rig.dir.path() + "/missing.jpg"), std::system_error);
}

// The same trip is read in both scopes, each from its own path. The reading is lenient: "junk" is
// skipped, the number 1 becomes "1", a missing kind means "photo", and an empty caption becomes
// none.
TEST(TripMediaList, PlantAndPortalPathsAndTheItemsRead) {
  MediaRig rig;
  rig.h.server.on("GET", "/api/v1/client/trips/t-1/media",
                  LoopbackReply::json(200, R"({"media":[{"id":1,"caption":""},"junk",
                                                {"id":"v","kind":"video","caption":"pour","mimeType":"video/mp4"}]})"));
  // A "media" value that is not a list gives an empty result, not an error.
  rig.h.server.on("GET", "/api/v1/concrete-trips/t-1/media", LoopbackReply::json(200, R"({"media":"nope"})"));
  rig.h.server.on("GET", "/api/v1/client/media/1/file", LoopbackReply::text(200, "PHOTO"));
  fw::ProviderContainer& c = rig.h.container();
  const app::TripMediaScope client{"t-1", true};
  const app::TripMediaScope plant{"t-1", false};
  const auto items = fw::runSync(app::awaitSettled(c, app::tripMediaProvider(client)));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (app::TripMediaItem{"1", "photo", std::nullopt}));
  EXPECT_FALSE(items[0].isVideo());
  EXPECT_EQ(items[1], (app::TripMediaItem{"v", "video", std::string("pour")}));
  EXPECT_TRUE(items[1].isVideo());
  EXPECT_TRUE(fw::runSync(app::awaitSettled(c, app::tripMediaProvider(plant))).empty());
  EXPECT_EQ(fw::runSync(app::awaitSettled(c, app::tripMediaPhotoBytesProvider({"1", client}))), "PHOTO");
  // The slash in the id is escaped so that it stays within one path segment. These paths have no
  // "/api/v1", which the requests reaching the server do have.
  EXPECT_EQ(app::tripMediaFilePath(plant, "m/1"), "/concrete-trip-media/m%2F1/file");
  EXPECT_EQ(app::tripMediaListPath(plant), "/concrete-trips/t-1/media");
}

namespace {

// Writes a single-colour image; only its width and height matter to the tests.
void writePng(const std::string& path, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x3366CCFF);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
}

// Runs the real picker with a scripted file chooser on the messenger's channel. Set `answer`
// before calling pick(): the handler returns whatever it holds at that moment and notes the
// arguments in `asked`. The handler keeps `this`, so the rig must not be moved or copied.
struct ChooserRig {
  ChooserRig() {
    messenger.setMethodHandler(engine::channels::kFileChooser,
                               [this](const std::string&, const nlohmann::json& arguments, engine::MethodReply reply) {
                                 asked.push_back(arguments);
                                 reply.success(answer);
                               });
  }
  std::optional<std::string> pick(fw::ImageSource source, bool video) {
    return fw::runSync(container.read(app::tripMediaPickerProvider)(source, video));
  }
  testsupport::TempDir dir;
  // The folder is not created here, so its existence afterwards shows whether the picker wrote
  // anything.
  std::string folder = dir.path() + "/cache/tmp";
  engine::Messenger messenger;
  // Members are initialised in the order of their declaration, so the messenger and the folder
  // must stay above the container that uses them.
  fw::ProviderContainer container{{app::messengerProvider.overrideWithValue(&messenger),
                                   app::localeProvider.overrideWithValue(std::string("en")),
                                   app::pickedImagesFolderProvider.overrideWithValue(folder)}};
  // A json value starts as null, which the picker takes as a cancelled choice.
  nlohmann::json answer;
  std::vector<nlohmann::json> asked;
};

}  // namespace

TEST(TripMediaPicker, PhotosAreScaledTo2400WideAtMostAndVideosArriveAsTheyAre) {
  struct Case {
    const char* name;
    fw::ImageSource source;
    int width, height, expectedWidth, expectedHeight;
  };
  // Only the width is limited, and the height follows in proportion: 4000×3000 is scaled by 0.6 to
  // 2400×1800, and 2500×100 by 0.96 to 2400×96. At 1200 the photo is already narrow enough and is
  // not enlarged.
  for (const Case& c : {Case{"a large photo", fw::ImageSource::gallery, 4000, 3000, 2400, 1800},
                        Case{"a narrow photo keeps its size", fw::ImageSource::gallery, 1200, 900, 1200, 900},
                        Case{"the camera opens the chooser", fw::ImageSource::camera, 2500, 100, 2400, 96}}) {
    SCOPED_TRACE(c.name);
    ChooserRig rig;
    const std::string picked = rig.dir.path() + "/picked.png";
    writePng(picked, c.width, c.height);
    rig.answer = picked;
    const std::optional<std::string> path = rig.pick(c.source, false);
    ASSERT_TRUE(path.has_value());
    // rfind with position 0 tests for a prefix: the photo returned is a new file in the app's
    // folder, not the one picked.
    EXPECT_EQ(path->rfind(rig.folder + "/", 0), 0u) << *path;
    GdkPixbufFormat* format = nullptr;
    int width = 0;
    int height = 0;
    format = gdk_pixbuf_get_file_info(path->c_str(), &width, &height);
    ASSERT_NE(format, nullptr);
    gchar* formatName = gdk_pixbuf_format_get_name(format);
    // The picked file is a PNG, so this also shows that photos are written again as JPEG, even
    // when their size stays the same.
    EXPECT_STREQ(formatName, "jpeg");
    g_free(formatName);
    EXPECT_EQ(width, c.expectedWidth);
    EXPECT_EQ(height, c.expectedHeight);
    ASSERT_EQ(rig.asked.size(), 1u);
    EXPECT_EQ(rig.asked[0].at("filters"), nlohmann::json::parse(R"([{"label": "Photos", "mimeTypes": ["image/*"]}])"));
  }
  ChooserRig rig;
  const std::string video = rig.dir.path() + "/pour.mp4";
  // The length 12 is given because the text begins with NUL bytes, at which a plain C string would
  // end. The literal is split after \x18 because the "f" of "ftyp" is a hex digit and would
  // otherwise be read as part of that escape.
  std::ofstream(video, std::ios::binary) << std::string(
                                                "\x00\x00\x00\x18"
                                                "ftypmp42",
                                                12)
                                         << std::string(5000, 'v');
  rig.answer = video;
  // A video comes back under the path it was picked from, with no copy made.
  EXPECT_EQ(rig.pick(fw::ImageSource::camera, true), video);
  ASSERT_EQ(rig.asked.size(), 1u);
  EXPECT_EQ(rig.asked[0].at("filters"), nlohmann::json::parse(R"([{"label": "Videos", "mimeTypes": ["video/*"]}])"));
  // A cancel gives none and writes nothing.
  rig.answer = nullptr;
  EXPECT_EQ(rig.pick(fw::ImageSource::gallery, false), std::nullopt);
  EXPECT_EQ(rig.pick(fw::ImageSource::gallery, true), std::nullopt);
  // This rig has returned a video and two cancels, and none of them may create the folder.
  EXPECT_FALSE(g_file_test(rig.folder.c_str(), G_FILE_TEST_IS_DIR));
}
