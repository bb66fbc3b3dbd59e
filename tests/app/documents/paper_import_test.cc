// The vehicle paper import's controller against a scripted loopback server: which picked
// files it takes, repeats after lost answers, refusals and their texts, preparation and
// the scope guard.
#include <async/run_sync.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/api/api_provider.h"
#include "base/i18n/tr.h"
#include "data/documents/paper_import_failure.h"
#include "data/documents/vehicle_paper_import_controller.h"
#include "app/documents/paper_import_server.h"

namespace {

using fw::Json;
using importtest::give;
using importtest::ImportServer;
using importtest::jpegOf;
using importtest::kBase;
using importtest::picked;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// Drives the controller without any widget: the tests wait for its tasks with fw::runSync and then
// read its state. The controller calls back into the rig, so the rig has to be declared first and
// outlive it.
class ImportRig {
 public:
  ImportRig() { h.storeTokens(); }
  // The scripted batch is served from here on; a test's own answers, registered before,
  // take precedence.
  std::shared_ptr<app::VehiclePaperImportController> controller(std::string vehicleId = "v1") {
    if (!serving) server.serve(h.server);
    serving = true;
    app::VehiclePaperImportApi api(h.container().read(app::apiProvider), std::move(vehicleId));
    // Both callbacks read the rig's fields at the moment they are called. A test can therefore
    // change `inScope` in the middle of an operation, or `next` between two picks.
    auto made = std::make_shared<app::VehiclePaperImportController>(
        std::move(api), [this] { return inScope; },
        [this](fw::ImageSource) { return give(next); });
    return made;
  }
  // Turns a stored exception into text that a test can compare: "" for none, the message key for
  // an import failure, and a fixed text for anything else. An unexpected exception thus never
  // passes for success. Rethrowing is how the type behind an exception_ptr is found.
  static std::string keyOf(const std::exception_ptr& error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const app::PaperImportFailure& failure) {
      return failure.messageKey();
    } catch (...) {
      return "(another failure)";
    }
    return "";
  }
  int count(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.method == method && r.path == path;
    return n;
  }

  apptest::AuthHarness h;
  ImportServer server;
  std::vector<app::PickedImportFile> next;
  bool inScope = true;
  bool serving = false;
};

}  // namespace

// `held` photos are picked first, then `files` in a second pick. `after` is the total left, so a
// refusal that still kept some of the files would show.
TEST(PaperImportController, WhichPickedFilesItTakes) {
  struct Case {
    const char* name;
    std::size_t held;
    std::vector<app::PickedImportFile> files;
    std::string failure;
    std::size_t after;
  };
  std::vector<Case> cases;
  // 38 held and 3 more make 41, and the whole pick is refused: the count stays at 38 instead of
  // filling up to the limit.
  cases.push_back({"38 held and 3 more", 38, {picked("a.jpg", jpegOf(20)), picked("b.jpg", jpegOf(20)),
                                              picked("c.jpg", jpegOf(20))}, "piFileLimit", 38});
  cases.push_back({"an empty file", 0, {picked("a.jpg", "")}, "piFileSize", 0});
  // 5 MiB is 5 * 1024 * 1024 = 5,242,880 bytes. This case and the next pin both sides of the
  // limit, which is itself allowed.
  cases.push_back({"one byte over 5 MiB", 0, {picked("a.jpg", jpegOf(5'242'881))}, "piFileSize", 0});
  cases.push_back({"exactly 5 MiB", 0, {picked("a.jpg", jpegOf(5'242'880))}, "", 1});
  // Six held photos of 5,000,000 bytes make 30,000,000, and two more make 40,000,000, above 32 MiB
  // = 33,554,432. Each file is below 5 MiB on its own, so only the total can be the reason.
  cases.push_back({"held photos count towards 32 MiB", 6,
                   {picked("big.jpg", jpegOf(5'000'000)), picked("bigger.jpg", jpegOf(5'000'000))}, "piBatchSize", 6});
  // The extension promises an image but the bytes are plain text, so the type has to come from the
  // content.
  cases.push_back({"a .heic that is no image", 0, {picked("/tmp/photo.heic", std::string(40, 'x'))}, "piImageType", 0});
  cases.push_back({"one bad file adds none", 0, {picked("a.jpg", jpegOf(30)), picked("b.txt", std::string(40, 'y'))},
                   "piImageType", 0});
  app::PickedImportFile lying = picked("a.jpg", jpegOf(30));
  // The stated length is 31 while 30 bytes are there. Such a file is refused instead of being
  // uploaded with a wrong size.
  lying.length = 31;
  cases.push_back({"a length unlike the bytes", 0, {lying}, "piFileSize", 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportRig rig;
    auto import = rig.controller();
    if (c.held) {
      rig.next.clear();
      // The 38 photos are tiny so that only their number counts, and the six are large so that
      // only their total does.
      for (std::size_t i = 0; i < c.held; ++i)
        rig.next.push_back(picked("held" + std::to_string(i) + ".jpg", jpegOf(c.held > 10 ? 20 : 5'000'000)));
      fw::runSync(import->pick(fw::ImageSource::gallery));
      // Makes sure that the first pick went through, otherwise its failure could be taken for the
      // one under test.
      ASSERT_EQ(import->photos().size(), c.held) << ImportRig::keyOf(import->lastError());
    }
    rig.next = c.files;
    fw::runSync(import->pick(fw::ImageSource::gallery));
    EXPECT_EQ(ImportRig::keyOf(import->lastError()), c.failure);
    EXPECT_EQ(import->photos().size(), c.after);
    import->dispose();
  }
  ImportRig rig;
  auto import = rig.controller();
  // A PNG name over JPEG bytes, with a folder in front: the shown name is the last part of the
  // path, while type and upload extension follow the bytes.
  rig.next = {picked("/pictures/scan.png", jpegOf(64))};
  fw::runSync(import->pick(fw::ImageSource::camera));
  ASSERT_EQ(import->photos().size(), 1u);
  EXPECT_EQ(import->photos()[0].name, "scan.png");
  EXPECT_EQ(import->photos()[0].mimeType, "image/jpeg") << "the content decides";
  EXPECT_TRUE(import->photos()[0].uploadName.ends_with(".jpg"));
  // 40 characters in all, of which ".jpg" takes the last four.
  EXPECT_EQ(import->photos()[0].uploadName.size(), 36u + 4u);
  import->dispose();
}

TEST(PaperImportController, ALostUploadAnswerIsLinkedOnTheRepeat) {
  ImportRig rig;
  auto import = rig.controller();
  rig.next = {picked("a.jpg", jpegOf(64)), picked("b.jpg", jpegOf(64))};
  fw::runSync(import->pick(fw::ImageSource::gallery));
  // The server stores the photo but its answer does not arrive, so the controller cannot tell
  // whether the upload worked.
  rig.server.loseNextUpload = true;
  fw::runSync(import->analyze());
  EXPECT_TRUE(import->lastError());
  EXPECT_EQ(rig.server.uploads, 1);
  fw::runSync(import->analyze());
  EXPECT_FALSE(import->lastError()) << app::paperImportFailureText(import->lastError(), "en");
  // The first run stored one photo and stopped. The repeat links that one and sends only the
  // second, so the total is 2, where sending both again would give 3.
  EXPECT_EQ(rig.server.uploads, 2) << "the stored photo is linked by its upload name, not sent again";
  EXPECT_EQ(import->uploaded(), 2u);
  EXPECT_EQ(import->batch()->status, "review");
  // The repeat goes on with the batch of the first run and does not create another.
  EXPECT_EQ(rig.count("POST", kBase), 1) << "one batch";
  import->dispose();
}

// Runs through prepare, edit, prepare again and confirm. The edit invalidates what was prepared,
// so confirming needs the second preparation with its own idempotency key.
TEST(PaperImportController, PreparingAndALostConfirmation) {
  ImportRig rig;
  auto import = rig.controller();
  rig.next = {picked("a.jpg", jpegOf(64))};
  fw::runSync(import->pick(fw::ImageSource::gallery));
  fw::runSync(import->analyze());
  ASSERT_TRUE(import->canPrepare());
  fw::runSync(import->prepare());
  ASSERT_FALSE(import->lastError()) << app::paperImportFailureText(import->lastError(), "en");
  ASSERT_TRUE(import->prepared());
  const std::string key = import->idempotencyKey();
  import->edit([](std::vector<app::PaperImportGroup>& groups) { groups[0].documentNumber = "N-2"; });
  EXPECT_FALSE(import->prepared()) << "an edit drops the token";
  fw::runSync(import->prepare());
  ASSERT_TRUE(import->prepared());
  EXPECT_NE(import->idempotencyKey(), key) << "a new key for each preparation";
  // The server carries out the confirmation but its answer is lost. The controller has to read the
  // batch and find it executed, instead of reporting an error for papers that are filed.
  rig.server.loseNextConfirm = true;
  fw::runSync(import->confirm());
  EXPECT_FALSE(import->lastError()) << "the executed batch read back counts";
  EXPECT_TRUE(import->saved());
  fw::runSync(import->confirm());
  EXPECT_EQ(rig.server.confirms, 1) << "no second confirmation once the batch reads executed";
  import->dispose();
}

TEST(PaperImportController, RefusalsAndTheirTexts) {
  {
    ImportRig rig;
    // The confirmation is answered, but with nothing filed. The controller must check the count
    // and not take the answer alone as proof.
    rig.server.executedCount = 0;
    auto import = rig.controller();
    rig.next = {picked("a.jpg", jpegOf(64))};
    fw::runSync(import->pick(fw::ImageSource::gallery));
    fw::runSync(import->analyze());
    fw::runSync(import->prepare());
    fw::runSync(import->confirm());
    EXPECT_EQ(ImportRig::keyOf(import->lastError()), "piNotVerified") << "a count of 0 is no filing";
    import->dispose();
  }
  {
    ImportRig rig;
    // The controller is made for v1 by default, so a batch that comes back for v2 must be refused
    // and dropped.
    rig.server.vehicleId = "v2";
    auto import = rig.controller();
    rig.next = {picked("a.jpg", jpegOf(64))};
    fw::runSync(import->pick(fw::ImageSource::gallery));
    fw::runSync(import->analyze());
    EXPECT_EQ(ImportRig::keyOf(import->lastError()), "piScopeChanged");
    EXPECT_FALSE(import->batch()) << "another vehicle's batch is not kept";
    import->dispose();
  }
  struct Case {
    const char* body;
    std::string text;
  };
  // Three steps of fallback: a known error code gives the app's own text even though the server
  // sent a message, an unknown code gives the server's message, and a body with neither gives the
  // general save failure.
  const Case cases[] = {
      {R"({"error":"version_conflict","message":"Stale"})", app::tr("piStale", "en")},
      {R"({"error":"something_new","message":"The server says no"})", "The server says no"},
      {R"({"nothing":true})", app::tr("ffSaveFailed", "en")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ImportRig rig;
    rig.h.server.on("POST", kBase, LoopbackReply::json(409, c.body));
    auto import = rig.controller();
    rig.next = {picked("a.jpg", jpegOf(64))};
    fw::runSync(import->pick(fw::ImageSource::gallery));
    fw::runSync(import->analyze());
    EXPECT_EQ(app::paperImportFailureText(import->lastError(), "en"), c.text);
    import->dispose();
  }
}

TEST(PaperImportController, APreparationStillUnderReviewKeepsNoToken) {
  ImportRig rig;
  rig.h.server.on("PATCH", kBase + "/b1", [&](const RecordedRequest&) {
    // The answer contradicts itself: status prepared and a token, but one group still needs a
    // review. The groups decide, so the token is thrown away. This needs at least two groups in
    // the scripted batch.
    rig.server.status = "prepared";
    rig.server.groups[1]["status"] = "needs_review";
    return LoopbackReply::json(200, Json{{"batch", rig.server.batch()}, {"token", "tok"}}.dump());
  });
  auto import = rig.controller();
  rig.next = {picked("a.jpg", jpegOf(64))};
  fw::runSync(import->pick(fw::ImageSource::gallery));
  fw::runSync(import->analyze());
  fw::runSync(import->prepare());
  EXPECT_EQ(ImportRig::keyOf(import->lastError()), "piReviewRequired");
  EXPECT_FALSE(import->token());
  EXPECT_FALSE(import->prepared());
  import->dispose();
}

TEST(PaperImportController, TheScopeGuardStopsTheNextUpload) {
  ImportRig rig;
  // The scope is lost while the batch is being created, and the answer itself is a good one. The
  // guard therefore has to be asked again after that answer, before the first photo goes out.
  rig.h.server.on("POST", kBase, [&](const RecordedRequest&) {
    rig.inScope = false;  // the organisation was switched while the batch was made
    return rig.server.answer();
  });
  auto import = rig.controller();
  rig.next = {picked("a.jpg", jpegOf(64)), picked("b.jpg", jpegOf(64))};
  fw::runSync(import->pick(fw::ImageSource::gallery));
  fw::runSync(import->analyze());
  EXPECT_EQ(ImportRig::keyOf(import->lastError()), "piScopeChanged");
  // Zero uploads shows that no photo was sent, not merely that an error was reported afterwards.
  EXPECT_EQ(rig.server.uploads, 0);
  import->dispose();
}
