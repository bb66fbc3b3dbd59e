// The attachments of a request, order or invoice under Xvfb, over the scripted backend
// with a stand-in on the file chooser's channel: the picked file's name, type and bytes,
// the scaled picture, the capture fields with and without a position, every failure
// answered with its text and false, and the sections: sizes, kinds, hidden when empty,
// one load for the sections of one target and a reload of all of them after an add.
#include <async/spawn.h>
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <state/widget_ref.h>
#include <ui/find_widget.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "app/support/supply_backend.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/office/attach_purchase_scan.h"
#include "components/office/purchase_attachments_section.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "data/office/office_providers.h"
#include "framework/ui/ui_test_support.h"
#include "support/form_parts.h"

namespace {

using app::office::PurchaseAttachmentParent;
using app::office::PurchaseAttachmentsInputs;
using app::office::PurchaseAttachmentsSection;
using testsupport::LoopbackReply;
using Permission = app::GeolocationBackend::Permission;

// The desktop's location service: a position when it grants one, none otherwise.
class LocationStandIn final : public app::GeolocationBackend {
 public:
  explicit LocationStandIn(bool grants) : grants_(grants) {}
  fw::Task<bool> serviceEnabled(fw::Cancellable) override { co_return true; }
  fw::Task<Permission> checkPermission(fw::Cancellable) override {
    co_return grants_ ? Permission::whileInUse : Permission::denied;
  }
  fw::Task<Permission> requestPermission(fw::Cancellable) override { co_return Permission::denied; }
  fw::Task<app::GeoPosition> currentPosition(fw::Cancellable) override { co_return app::GeoPosition{36.75, 3.05, 8.0}; }
  std::optional<app::GeoPosition> lastKnownPosition() const override { return std::nullopt; }

 private:
  bool grants_;
};

// A picture of `width` by `height` written to `path` as `format`; noisy pictures make
// large files.
void writePicture(const std::string& path, int width, int height, const char* format, bool noisy = false) {
  // Eight bits for each of three channels and no alpha, so a pixel takes three bytes and the fill
  // ignores the last byte of its colour. Rows may be padded in memory.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x336699FF);
  if (noisy) {
    // The fixed seed makes the noise the same in every run, so two noisy pictures of one size and
    // format hold the same pixels. Noise hardly compresses: 800 by 800 is 1,920,000 bytes of
    // pixels, and the PNG stays close to that, where a flat picture shrinks to almost nothing.
    std::mt19937 random(7);
    guint length = 0;
    guchar* pixels = gdk_pixbuf_get_pixels_with_length(pixbuf, &length);
    // The length counts the padding between rows but none after the last row, so the loop stays
    // inside the buffer; rowstride times height could run past it.
    for (guint i = 0; i < length; ++i) pixels[i] = static_cast<guchar>(random());
  }
  // ASSERT_TRUE returns from the function it stands in, which is why this helper is void and
  // picture() builds the path around it. The first nullptr is the error slot, the second ends the
  // list of save options.
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), format, nullptr, nullptr));
  g_object_unref(pixbuf);
}

// Decodes the bytes in memory, so the test measures what was sent and not the file on disk. Bytes
// that give no picture answer -1, which equals no expected width.
int widthOf(const std::string& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  // The loader owns the pixbuf it hands out, so the width has to be read before the loader is
  // released.
  const int width = pixbuf ? gdk_pixbuf_get_width(pixbuf) : -1;
  g_object_unref(loader);
  return width;
}

// rfind with position 0 can match only at the very start, so it does not search the rest of a
// large file. Bytes shorter than the signature answer false.
bool startsWith(const std::string& bytes, std::string_view signature) { return bytes.rfind(signature, 0) == 0; }

// The r1 in this path is the id that attach() and most sections pass; a test that uses another id
// has to script another route.
constexpr const char* kAttachments = "/api/v1/purchasing/requests/r1/attachments";

// Each test gets its own temporary folder, backend, window and page. A test scripts the routes and
// the chooser, then goes in through attach(), which calls the function directly, or through
// section(), whose widget does the loading and adding itself; uploaded() and textOf() read back
// what was sent and what is shown.
class AttachmentsTest : public ::testing::Test {
 protected:
  explicit AttachmentsTest(bool grants = false) {
    backend_.extraOverrides.push_back(app::pickedImagesFolderProvider.overrideWithValue(dir_.path() + "/picked"));
    backend_.extraOverrides.push_back(app::locationServiceProvider.overrideWithValue(
        std::make_shared<app::LocationService>(std::make_shared<LocationStandIn>(grants))));
    ref_.emplace(backend_.container(), [] {});  // the container is made here, with the overrides above
  }

  // The page has to be in a window that is really shown, because the tests ask sections whether
  // they are mapped, and a widget is mapped only when its parents are too.
  void SetUp() override {
    host_.setContent(page_);
    window_.set_default_size(800, 700);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // Tasks started by a test may still use the page, the backend or the temporary folder, so they
  // are run to their end before the members are destroyed.
  void TearDown() override { ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; })); }

  // The chooser answers with `path`, or with nothing.
  void choose(std::optional<std::string> path) {
    // The path is captured by value because the handler answers long after choose() has returned.
    // A later call puts a new answer on the channel, which is how the tables change the picked
    // file from case to case.
    backend_.messenger.setMethodHandler(
        engine::channels::kFileChooser,
        [path](const std::string&, const nlohmann::json&, engine::MethodReply reply) {
          // A default-made JSON value is null, which stands here for a chooser closed without a
          // choice.
          reply.success(path ? nlohmann::json(*path) : nlohmann::json());
        });
  }

  // The name and the format are independent, so a file can hold something other than its extension
  // says. Plain pictures are 30 high whatever their width, and noisy ones are square to make them
  // large: 800 gives 640,000 pixels.
  std::string picture(const std::string& name, int width = 40, const char* format = "png", bool noisy = false) {
    const std::string path = dir_.path() + "/" + name;
    writePicture(path, width, noisy ? width : 30, format, noisy);
    return path;
  }

  // attachPurchaseScan from the page, as a screen runs it: its answer.
  std::optional<bool> attach(const std::string& kind = "paper_form") {
    // The coroutine takes the task and the target as parameters, which are copied into its frame.
    // Captures would belong to the lambda object, and that is gone at the end of the spawn
    // statement while the coroutine is still suspended.
    std::optional<bool> answer;
    fw::spawn(
        [](fw::Task<bool> running, std::optional<bool>* into) -> fw::Task<void> {
          *into = co_await std::move(running);
        }(app::office::attachPurchaseScan(page_, lifetime_.token(), *ref_, kind,
                                          {"r1", PurchaseAttachmentParent::request}),
          &answer),
        "attach: ");
    // The answer arrives through the main loop, so the wait has to pump it. If twenty seconds pass
    // without one, the optional stays empty and compares unequal to both true and false, so either
    // expectation fails.
    ui_test::pumpUntil([&] { return answer.has_value(); }, std::chrono::seconds(20));
    return answer;
  }

  // Searches from the newest request backwards, so in a loop over cases each one sees its own
  // upload and not the first. Without an upload the list is empty.
  std::vector<testsupport::FormPart> uploaded() {
    for (auto it = backend_.server.requests().rbegin(); it != backend_.server.requests().rend(); ++it)
      if (it->method == "POST" && it->path == kAttachments) return testsupport::formPartsOf(*it);
    return {};
  }

  // The page takes ownership of the managed widget once it is packed, so the reference is good
  // until the section is released from the page or the fixture ends.
  PurchaseAttachmentsSection& section(PurchaseAttachmentsInputs inputs) {
    auto& s = *Gtk::make_managed<PurchaseAttachmentsSection>(backend_.container(), std::move(inputs));
    page_.pack_start(s, Gtk::PACK_SHRINK);
    page_.show_all();
    return s;
  }

  std::string textOf(const std::string& name) {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(host_, name);
    return label ? std::string(label->get_text()) : std::string("<none>");
  }

  // Members are destroyed from the last to the first: the widget ref goes before the container it
  // was made from, the page before the window, and the folder with the picked files last.
  store_testing::TempDir dir_;
  apptest::SupplyBackend backend_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::Lifetime lifetime_;
  // Optional because it needs the container, and asking for the container has to wait until the
  // constructor's body has added the overrides.
  std::optional<fw::WidgetRef> ref_;
};

// The picked name is replaced by the kind, with an extension in lower case: scan.PNG becomes
// paper_form.png and a.jpeg becomes paper_form.jpg. The file b.webp really holds a PNG, yet JPEG
// bytes are expected, so the picked extension decides and the picture has to be encoded again.
TEST_F(AttachmentsTest, ThePickedFilesNameTypeAndBytes) {
  backend_.server.on("POST", kAttachments, LoopbackReply::json(201, R"({"attachment": {"id": "a1"}})"));
  struct Case {
    std::string picked;
    const char* format;
    std::string name;
    std::string type;
    std::string_view signature;
  };
  const std::vector<Case> table{
      {"scan.PNG", "png", "paper_form.png", "image/png", "\x89PNG"},
      {"a.jpeg", "jpeg", "paper_form.jpg", "image/jpeg", "\xFF\xD8\xFF"},
      {"b.webp", "png", "paper_form.jpg", "image/jpeg", "\xFF\xD8\xFF"},  // any other image is sent as a JPEG
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.picked);
    choose(picture(c.picked, 40, c.format));
    // Every case ends with the same success text, so a bar left from the case before would satisfy
    // the check without a new one being shown.
    host_.snackBars().dismiss();
    EXPECT_EQ(attach(), true);
    const auto parts = uploaded();
    const auto* file = testsupport::partNamed(parts, "file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, c.name);
    EXPECT_EQ(file->contentType, c.type);
    EXPECT_TRUE(startsWith(file->bytes, c.signature)) << "the bytes are what the name says";
    EXPECT_EQ(host_.snackBars().text(), "Scan attached");
    EXPECT_FALSE(host_.snackBars().showingError());
  }
}

TEST_F(AttachmentsTest, AWidePictureArrivesScaledWithTheCaptureFields) {
  backend_.server.on("POST", kAttachments, LoopbackReply::json(201, "{}"));
  // The picture is 3000 by 30 and should arrive 2400 wide, which is 0.8 of its size.
  choose(picture("wide.png", 3000));
  ASSERT_EQ(attach("receipt"), true);
  const auto parts = uploaded();
  EXPECT_EQ(widthOf(testsupport::partNamed(parts, "file")->bytes), 2400);
  const auto names = testsupport::namesOf(parts);
  // Stops the test before the iterators below could step past the end of a short list. Only the
  // first three names and the last are fixed, because the fields between them vary with the
  // position.
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"kind", "id", "captureSource"}));
  EXPECT_EQ(names.back(), "file");
  EXPECT_EQ(testsupport::partNamed(parts, "kind")->bytes, "receipt");
  EXPECT_EQ(testsupport::partNamed(parts, "id")->bytes.size(), 36u) << "a new id";
  EXPECT_EQ(testsupport::partNamed(parts, "captureSource")->bytes, "file");
  EXPECT_EQ(testsupport::partNamed(parts, "devicePlatform")->bytes, "linux");
  EXPECT_FALSE(testsupport::partNamed(parts, "latitude")) << "the stand-in grants no position";
}

// TEST_F makes its fixture without arguments, so the granted position needs a class of its own to
// pass the flag on.
class PositionedAttachmentsTest : public AttachmentsTest {
 protected:
  PositionedAttachmentsTest() : AttachmentsTest(true) {}
};

TEST_F(PositionedAttachmentsTest, APositionOnlyWhenTheLocationServiceGrantsOne) {
  backend_.server.on("POST", kAttachments, LoopbackReply::json(201, "{}"));
  choose(picture("p.png"));
  ASSERT_EQ(attach(), true);
  const auto parts = uploaded();
  ASSERT_TRUE(testsupport::partNamed(parts, "latitude"));
  EXPECT_EQ(testsupport::partNamed(parts, "latitude")->bytes, "36.75");
  EXPECT_EQ(testsupport::partNamed(parts, "longitude")->bytes, "3.05");
  // The accuracy is a whole number and still has to be written with its decimal, so "8" would fail
  // here.
  EXPECT_EQ(testsupport::partNamed(parts, "accuracyM")->bytes, "8.0");
}

// A small picture goes out in one multipart request and a large one first asks for an upload
// session. Each case scripts a failure on one of the two routes and leaves the other at its
// default, so a picture sent the wrong way does not meet the failure it was meant for.
TEST_F(AttachmentsTest, EveryFailureSaysWhyAndAnswersFalse) {
  struct Case {
    const char* name;
    bool large;  // sent through the resumable upload
    std::string route;
    LoopbackReply reply;
    std::string snack;
  };
  // The duplicate_file code wins over the server's own words: one case also sends "Already there"
  // and still expects this text. The 403 carries no such code, so there the server's message is
  // shown as it came.
  const std::string duplicate = "This exact file is already attached here";
  const std::vector<Case> table{
      {"duplicate by multipart", false, kAttachments, LoopbackReply::json(409, R"({"error": "duplicate_file"})"),
       duplicate},
      {"duplicate by the resumable path", true, "/api/v1/uploads",
       LoopbackReply::json(409, R"({"error": "duplicate_file", "message": "Already there"})"), duplicate},
      {"refused connection", false, kAttachments, LoopbackReply::dropped(),
       "No internet. Try again when you are back online."},
      {"resumable path lost", true, "/api/v1/uploads", LoopbackReply::dropped(),
       "No internet. Try again when you are back online."},
      {"refused session", true, "/api/v1/uploads", LoopbackReply::json(403, R"({"message": "Not for you"})"),
       "Not for you"},
  };
  std::optional<LoopbackReply> multipart;
  std::optional<LoopbackReply> session;
  // The handlers are registered once and look at the optionals when a request comes, so a case
  // only has to set its reply. With nothing set, multipart answers 201 and the session route 404.
  backend_.server.on("POST", kAttachments, [&](const testsupport::RecordedRequest&) {
    return multipart.value_or(LoopbackReply::json(201, "{}"));
  });
  backend_.server.on("POST", "/api/v1/uploads", [&](const testsupport::RecordedRequest&) {
    return session.value_or(LoopbackReply::json(404, "{}"));
  });
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    multipart.reset();
    session.reset();
    (c.route == kAttachments ? multipart : session) = c.reply;
    choose(c.large ? picture(std::string("noisy-") + c.name + ".png", 800, "png", true) : picture("small.png"));
    host_.snackBars().dismiss();
    EXPECT_EQ(attach(), false);
    EXPECT_TRUE(host_.snackBars().showingError());
    EXPECT_EQ(host_.snackBars().text(), c.snack);
  }
}

TEST_F(AttachmentsTest, NothingPickedAndAClosedScreenEndSilently) {
  choose(std::nullopt);
  EXPECT_EQ(attach(), false);
  EXPECT_FALSE(host_.snackBars().showing());

  // The screen goes while the chooser is open: nothing is sent and nothing is shown.
  std::optional<engine::MethodReply> held;
  // The reply is kept instead of answered, which holds the chooser open until the test decides to
  // go on.
  backend_.messenger.setMethodHandler(
      engine::channels::kFileChooser,
      [&held](const std::string&, const nlohmann::json&, engine::MethodReply reply) { held = std::move(reply); });
  auto* s = &section({PurchaseAttachmentParent::request, "r1", "paper_form", "flowPaperTitle", true});
  backend_.server.on("GET", kAttachments, LoopbackReply::json(200, R"({"attachments": []})"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(*s, "attachments-add-paper_form"); }));
  s->add();
  // Waiting for the held reply proves that the add has reached the chooser, so the section is
  // removed in the middle of it and not before it began.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return held.has_value(); }));
  // The section goes while its add is still waiting, and s is not used after this line.
  fw::ui::releaseChild(page_, *s);
  ui_test::pumpPending();
  // A real picture is handed over, so the closed screen is the only reason left for sending
  // nothing.
  held->success(picture("late.png"));
  // The counts below mean something only when the interrupted add has run to its end; checked
  // earlier, zero uploads could just be too soon.
  ASSERT_TRUE(ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(backend_.server.countOf("POST", kAttachments), 0u);
  EXPECT_FALSE(host_.snackBars().showing());
}

TEST_F(AttachmentsTest, SectionsOfOneRequest) {
  LoopbackReply answer = LoopbackReply::json(200, "{}");
  // The handler refers to answer, so a new value assigned later in the test is what the next load
  // gets, without registering the route again.
  backend_.server.on("GET", kAttachments, [&](const testsupport::RecordedRequest&) { return answer; });
  answer = LoopbackReply::json(200, R"({"attachments": [
      {"id": "z", "kind": "paper_form", "mimeType": "image/jpeg", "sizeBytes": 0, "createdAt": "2026-03-05T06:04:00Z"},
      {"id": "o", "kind": "paper_form", "mimeType": "application/pdf", "sizeBytes": 1},
      {"id": "k", "kind": "paper_form", "mimeType": "image/png", "sizeBytes": 1025},
      {"id": "nokind", "sizeBytes": 10}]})");
  auto& papers = section({PurchaseAttachmentParent::request, "r1", "paper_form", "flowPaperTitle", true, false,
                          "flowScanPaper"});
  auto& receipts = section({PurchaseAttachmentParent::request, "r1", "receipt", "flowReceiptTitle", false, true});
  auto& other = section({PurchaseAttachmentParent::request, "r1", "handover_photo", "flowOutPhotos"});
  // Three of the four entries are papers; the one without a kind must not be counted here. The
  // sections start their loads on their own, so the list has to be waited for.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return papers.shown().size() == 3; }));
  ui_test::pumpPending();
  EXPECT_EQ(backend_.server.countOf("GET", kAttachments), 1u) << "one load for every section of the request";
  EXPECT_EQ(backend_.server.requests().front().queryValue("orgId"), "org-1");
  // The sizes sit on the edges of rounding up to whole kilobytes: 0 bytes stay 0, 1 byte already
  // makes 1, and 1025 bytes, one more than 1024, make 2.
  EXPECT_EQ(textOf("attachment-z-size"), "0 KB");
  EXPECT_EQ(textOf("attachment-o-size"), "1 KB");
  EXPECT_EQ(textOf("attachment-k-size"), "2 KB");
  // The entry's time is 06:04 in UTC and is shown one hour later with the day first. The entry
  // without a creation time gets a dash instead.
  EXPECT_EQ(textOf("attachment-z-title"), "05/03/2026 07:04");
  EXPECT_EQ(textOf("attachment-o-title"), "—");
  EXPECT_FALSE(fw::ui::findWidget(host_, "attachment-nokind")) << "kind other is in no section";
  EXPECT_EQ(textOf("section-title-text"), "Papers");
  EXPECT_EQ(dynamic_cast<fw::ui::ActionButton*>(fw::ui::findWidget(papers, "attachments-add-paper_form"))->labelText(),
            "Scan a paper");
  EXPECT_FALSE(receipts.get_visible()) << "hidden when empty";
  EXPECT_FALSE(receipts.get_mapped()) << "and no space";
  EXPECT_TRUE(other.get_mapped()) << "shown when empty without hideWhenEmpty";
  EXPECT_EQ(textOf("attachments-none-handover_photo"), "None");
  EXPECT_FALSE(fw::ui::findWidget(other, "attachments-add-handover_photo"));

  // Adding a paper reloads every section of the request.
  backend_.server.on("POST", kAttachments, LoopbackReply::json(201, "{}"));
  // The new list has to be in place before the add, because the reload follows the upload without
  // waiting for the test.
  answer = LoopbackReply::json(200, R"({"attachments": [
      {"id": "r", "kind": "receipt", "sizeBytes": 2048}, {"id": "p", "kind": "paper_form", "sizeBytes": 5}]})");
  choose(picture("paper.png"));
  papers.add();
  // The add was made in the papers section, but the wait is on the receipts, which appear only if
  // the reload reaches the other sections too.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return receipts.get_mapped(); }));
  EXPECT_EQ(textOf("attachment-r-size"), "2 KB");
  // One paper and not four: the reloaded list replaces the old one instead of being joined to it.
  EXPECT_EQ(papers.shown().size(), 1u);
  EXPECT_EQ(backend_.server.countOf("GET", kAttachments), 2u);
  // Lets the add finish first, so that the failure below comes from the invalidation alone.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !papers.busy(); }));

  // A failed reload keeps the list before it, under the failure's text.
  answer = LoopbackReply::dropped();
  // The id and the parent together form the key, and they have to equal those of the sections for
  // this to reload their list.
  backend_.container().invalidate(app::office::purchaseAttachmentsProvider({"r1", PurchaseAttachmentParent::request}));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(papers, "attachments-error-paper_form"); }));
  EXPECT_EQ(textOf("attachments-error-paper_form"), "No internet. Try again when you are back online.");
  EXPECT_TRUE(fw::ui::findWidget(papers, "attachment-p"));
  EXPECT_TRUE(receipts.get_mapped());
}

// The size is a string where a number belongs. It is not converted, and the bad entry is not
// skipped either: the whole list counts as failed.
TEST_F(AttachmentsTest, AnUnreadableSizeFailsTheList) {
  backend_.server.on("GET", kAttachments,
                     LoopbackReply::json(200, R"({"attachments": [{"id": "a", "kind": "quote", "sizeBytes": "12"}]})"));
  auto& quotes = section({PurchaseAttachmentParent::request, "r1", "quote", "offQuoteScans", true});
  auto& hidden = section({PurchaseAttachmentParent::request, "r1", "receipt", "flowReceiptTitle", false, true});
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(quotes, "attachments-error-quote"); }));
  EXPECT_FALSE(fw::ui::findWidget(quotes, "attachment-a"));
  EXPECT_FALSE(hidden.get_mapped()) << "a hidden section shows no failure";
}

}  // namespace

#include "demo_attachments.h"

namespace {

// A new user on a request's page with two attachment sections, over the demonstration's
// attachments: a PNG paper and a large JPEG receipt (sent in pieces), both listed with
// their sizes, then the same paper again, refused as a duplicate.
TEST_F(AttachmentsTest, TriedAsANewUser) {
  // This backend keeps what is uploaded, so the lists and the refusal below follow from the
  // earlier steps instead of from scripted replies.
  demo::addPurchaseAttachments(backend_.server, "/api/v1");
  auto& papers = section({PurchaseAttachmentParent::request, "pr-9", "paper_form", "flowPaperTitle", true, false,
                          "flowScanPaper"});
  auto& receipts = section({PurchaseAttachmentParent::request, "pr-9", "receipt", "flowReceiptTitle", true, false,
                            "offAttach", true});
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(papers, "attachments-none-paper_form"); }));

  // The path is kept because the very same file is picked again at the end.
  const std::string paper = picture("paper.png", 640);
  choose(paper);
  papers.add();
  // The entry can be listed while the add is still finishing, so the section must also be idle
  // before the next step.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return papers.shown().size() == 1 && !papers.busy(); }));
  EXPECT_EQ(host_.snackBars().text(), "Scan attached");

  // At 1600 by 1600 the noise stays above the size checked below even as a JPEG, and the width is
  // under the 2400 that a wide picture is reduced to.
  choose(picture("receipt.jpg", 1600, "jpeg", true));
  receipts.add();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return receipts.shown().size() == 1 && !receipts.busy(); },
                                 std::chrono::seconds(20)));
  std::size_t pieces = 0;
  for (const auto& request : backend_.server.requests())
    if (request.method == "PUT" && request.path.starts_with("/api/v1/uploads/")) ++pieces;
  EXPECT_GE(pieces, 2u) << "the large file went in pieces";
  EXPECT_GE(receipts.shown().front().sizeBytes, 1048576);
  // The expected text comes from the section's own entry, since the encoded size is not known
  // beforehand; this checks that label and entry agree.
  const std::string paperSize = std::to_string(papers.shown().front().sizeKb()) + " KB";
  EXPECT_EQ(textOf("attachment-" + papers.shown().front().id + "-size"), paperSize);
  EXPECT_EQ(textOf("attachment-" + receipts.shown().front().id + "-size"),
            std::to_string(receipts.shown().front().sizeKb()) + " KB");

  // The chooser still answers with the receipt, so it is set back to the paper.
  choose(paper);
  // Clears the success bar, or the wait below would be over at once with the old text.
  host_.snackBars().dismiss();
  papers.add();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.snackBars().showing(); }));
  EXPECT_EQ(host_.snackBars().text(), "This exact file is already attached here");
  EXPECT_TRUE(host_.snackBars().showingError());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !papers.busy(); }));
  EXPECT_EQ(papers.shown().size(), 1u);
  // Without the variable no picture is written and the test ends here.
  if (const char* shots = std::getenv("TOLBRENN_SHOTS")) {
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // let the page settle for the picture
    ui_test::savePng(window_, std::string(shots) + "/attachments.png");
  }
}

}  // namespace
