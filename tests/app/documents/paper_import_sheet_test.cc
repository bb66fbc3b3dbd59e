// The vehicle paper import sheet under Xvfb against a scripted loopback batch: the analyze
// button by photos and its label, photos locked once a batch exists, the groups as the
// server grades them, the other vehicle's button, day checks before preparing, the
// fields locked while prepared and unlocked by the edit, and what closing sends.
#include <gtest/gtest.h>

#include <gtkmm.h>
#include <image/image_codec.h>
#include <state/state.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/documents/paper_import_server.h"
#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "components/rounded_picture.h"
#include "data/documents/paper_import_rights.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/documents/paper_import_group_card.h"
#include "features/documents/vehicle_paper_import_sheet.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using importtest::ImportServer;
using importtest::kBase;
using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The check must read a calendar, not just a pattern: 2024-02-29 passes because 2024 is a leap
// year, while 2023-02-29 and 2024-02-30 have the right shape and still fail. An empty text passes,
// so a paper's day may be left out.
TEST(ImportDay, OnlyAnEmptyTextOrARealCalendarDayPasses) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The last rows guard the shape: a month without its leading zero, a day with a time behind it,
  // and full-width digits, which look like digits but are other characters than ASCII 0 to 9.
  for (const Case& c :
       {Case{"", true}, Case{"2024-02-29", true}, Case{"2023-12-31", true}, Case{"2024-02-30", false},
        Case{"2023-02-29", false}, Case{"2023-13-01", false}, Case{"2023-00-10", false}, Case{"2023-1-5", false},
        Case{"2023-01-05T00:00", false}, Case{"２０２３-０１-０５", false}, Case{"abcd-ef-gh", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::validImportDay(c.text), c.valid);
  }
}

// A real photo, wider than high, for the thumbnails.
std::string photoOf(int width, int height) {
  // The bytes run from 0 to 250 and start over, and the real encoder makes a decodable JPEG of
  // them. The thumbnail test needs that, since it expects a file from importtest::jpegOf to show
  // as broken.
  fw::image::Raster raster(width, height);
  for (std::size_t i = 0; i < raster.pixels.size(); ++i) raster.pixels[i] = static_cast<std::uint8_t>(i % 251);
  return fw::image::encodeJpeg(raster, 85);
}

// The alpha of the pixel (x, y) of `picture` painted onto a transparent square.
int paintedAlpha(const app::RoundedPicture& picture, int size, int x, int y) {
  // A new image surface is fully transparent, so an alpha of 0 read back means that paint() left
  // the pixel alone.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
  picture.paint(Cairo::Context::create(surface));
  // Cairo may hold back drawing, so the surface has to be flushed before its memory is read
  // directly.
  surface->flush();
  // Rows are stride bytes apart, which can be more than 4 * size. ARGB32 keeps alpha in the top
  // byte of a native 32-bit word, which is byte 3 on a little-endian machine.
  return surface->get_data()[y * surface->get_stride() + x * 4 + 3];
}

json pageOf(const char* fileId, const char* side) { return {{"fileId", fileId}, {"side", side}}; }

// Joins the window, the scripted batch and the harness for one test. The overrides are pushed in
// the constructor, ahead of the first h.container() in open(). A test sets its own server answers
// between construction and open().
class SheetRig : public ui_test::PageWindow {
 public:
  SheetRig() {
    h.storeTokens();
    h.extraOverrides.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    h.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    h.extraOverrides.push_back(app::canImportVehiclePapersProvider.overrideWithValue(true));
    h.extraOverrides.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    // The picker reads `next` when it is called, not when it is registered, so a test can fill
    // `next` at any time before it presses the gallery button.
    h.extraOverrides.push_back(app::paperImportPickerProvider.overrideWithValue(
        app::ImportPicker([this](fw::ImageSource) { return importtest::give(next); })));
    // The flag is looked at on each request. A refusal leaves the scripted batch as it was, while
    // a success moves both its status and its version, as a changed batch would.
    h.server.on("POST", kBase + "/b1/cancel", [this](const RecordedRequest&) {
      if (cancelFails) return LoopbackReply::json(500, R"({"message":"cannot cancel now"})");
      server.status = "cancelled";
      ++server.version;
      return server.answer();
    });
  }
  // Runs before the members are destroyed, and the order matters: close the modals so that the
  // sheet's task can end, let the detached tasks finish while h, server and next still exist, then
  // close the window.
  ~SheetRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }
  // The sheet opened over a page, as the vehicle page opens it.
  app::VehiclePaperImportSheet& open() {
    // The scripted answers are added only here, after those a test registered itself, so that the
    // test's own answer for the same path wins.
    server.serve(h.server);
    auto& page = show(*Gtk::make_managed<Gtk::Label>("vehicle page"), 900, 1400);
    opening = app::openVehiclePaperImportSheet(page, h.container(), "o1", "v1");
    fw::spawn(std::move(*opening), "test: ");
    // This is EXPECT and not ASSERT because a failing ASSERT returns without a value, which a
    // method returning a reference cannot do.
    EXPECT_TRUE(waitShown("import-sheet"));
    return *findAs<app::VehiclePaperImportSheet>("import-sheet");
  }
  // Each comparison adds 0 or 1. The path has to match in full, so a request to /b1/cancel is not
  // counted under /b1.
  int count(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : h.server.requests()) n += r.method == method && r.path == path;
    return n;
  }
  // Gives false for a widget that is not there as well as for a locked one. GTK's is_sensitive
  // also takes the parents into account, so a field inside a locked container counts as locked.
  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }
  std::string buttonText(const std::string& name) {
    auto* button = findAs<Gtk::Button>(name);
    if (!button) return "<none>";
    std::string text;
    // A std::function gives the lambda a name it can capture by reference and call again for the
    // children.
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
      if (auto* label = dynamic_cast<Gtk::Label*>(&w)) text += label->get_text();
      if (auto* container = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : container->get_children()) walk(*child);
    };
    walk(*button);
    return text;
  }
  // Picks `n` photos, then reads them into the review.
  void review(app::VehiclePaperImportSheet& sheet, int n) {
    for (int i = 0; i < n; ++i)
      next.push_back(importtest::picked("p" + std::to_string(i) + ".jpg", importtest::jpegOf(40 + i)));
    ASSERT_TRUE(press("import-gallery"));
    ASSERT_TRUE(waitShown("import-photo-" + std::to_string(n - 1)));
    ASSERT_TRUE(press("import-analyze"));
    ASSERT_TRUE(waitShown("import-review-hint"));
    // The review's fields carry the batch version in their widget names, such as
    // import-number-g1-<version>, so it is read once the review shows and kept for the lookups.
    version = std::to_string(sheet.controller().batch()->version);
  }

  apptest::AuthHarness h;
  ImportServer server;
  std::vector<app::PickedImportFile> next;
  std::optional<fw::Task<void>> opening;
  std::string version;
  bool cancelFails = false;
};

TEST(PaperImportSheet, AnalyzeNeedsAPhotoAndPhotosLockOnceABatchExists) {
  SheetRig rig;
  // Making the batch and uploading still work and only the reading fails. That leaves the state
  // this test is about: a batch exists, but there is no review yet.
  rig.h.server.on("POST", kBase + "/b1/analyze", LoopbackReply::json(500, R"({"message":"reader down"})"));
  rig.open();
  EXPECT_FALSE(rig.sensitive("import-analyze")) << "no photo yet";
  EXPECT_NE(rig.buttonText("import-analyze").find("Read the photos"), std::string::npos);
  rig.next = {importtest::picked("a.jpg", importtest::jpegOf(40)), importtest::picked("b.jpg", importtest::jpegOf(41))};
  ASSERT_TRUE(rig.press("import-gallery"));
  ASSERT_TRUE(rig.waitShown("import-photo-1"));
  EXPECT_TRUE(rig.sensitive("import-analyze"));
  // With two photos the first cannot move up and the last cannot move down.
  EXPECT_FALSE(rig.sensitive("import-photo-0-up"));
  EXPECT_TRUE(rig.sensitive("import-photo-0-down"));
  EXPECT_FALSE(rig.sensitive("import-photo-1-down"));
  ASSERT_TRUE(rig.press("import-analyze"));
  ASSERT_TRUE(rig.waitShown("import-error"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("import-error")->get_text(), "reader down");
  // The same button now goes on with the existing batch, and its text says so.
  EXPECT_NE(rig.buttonText("import-analyze").find("Resume"), std::string::npos);
  EXPECT_EQ(rig.find("import-gallery"), nullptr) << "no more photos once the batch exists";
  EXPECT_EQ(rig.find("import-photo-0-remove"), nullptr);
  EXPECT_TRUE(rig.shows("import-photo-0-uploaded"));
  EXPECT_TRUE(rig.shows("import-photo-1-uploaded"));
}

TEST(PaperImportSheet, ThumbnailsAreDecodedOnceAtTheirSizeWithRoundedCornersAndZoomOnATap) {
  SheetRig rig;
  auto& sheet = rig.open();
  // The undecodable file comes first on purpose, so that moving the good one up later swaps the
  // two rows.
  rig.next = {importtest::picked("broken.jpg", importtest::jpegOf(40)),
              importtest::picked("wide.jpg", photoOf(640, 360))};
  ASSERT_TRUE(rig.press("import-gallery"));
  ASSERT_TRUE(rig.waitShown("import-photo-1-thumb-picture"));
  ASSERT_TRUE(rig.waitShown("import-photo-0-thumb-broken"));
  auto* shown = rig.findAs<app::RoundedPicture>("import-photo-1-thumb-picture");
  ASSERT_NE(shown, nullptr);
  const Glib::RefPtr<Gdk::Pixbuf> decoded = shown->picture();
  // The photo is 640 by 360, yet the thumbnail is square, so the decoded picture does not keep the
  // photo's proportions.
  EXPECT_EQ(decoded->get_width(), 240);
  EXPECT_EQ(decoded->get_height(), 240);
  // In a 64 pixel square (0, 0) lies outside the rounding and (32, 32) is the middle, which must
  // be opaque.
  EXPECT_EQ(paintedAlpha(*shown, 64, 0, 0), 0) << "a rounded corner";
  EXPECT_EQ(paintedAlpha(*shown, 64, 32, 32), 255);

  ASSERT_TRUE(rig.press("import-photo-1-up"));
  ASSERT_TRUE(rig.waitShown("import-photo-0-thumb-picture"));
  // The widgets are new, so their names now follow the new order, but the pixbuf must be the very
  // same object. `decoded` holds a reference to the old one, so a fresh pixbuf cannot turn up at
  // its address.
  EXPECT_EQ(rig.findAs<app::RoundedPicture>("import-photo-0-thumb-picture")->picture(), decoded)
      << "the rows made again keep the decoded thumbnail";
  // One decode for each of the two photos, the failed one included. A third would mean that the
  // move decoded again.
  EXPECT_EQ(sheet.thumbnailDecodes(), 2u);

  ASSERT_TRUE(rig.press("import-photo-0-thumb"));
  ASSERT_TRUE(rig.waitShown("zoom-view-image"));
  ASSERT_TRUE(rig.press("zoom-view-close"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("zoom-view") == nullptr; }));
  // After the swap index 1 is the broken photo, so the zoom view shows a text in place of an
  // image.
  ASSERT_TRUE(rig.press("import-photo-1-thumb"));
  ASSERT_TRUE(rig.waitShown("zoom-view-text"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("zoom-view-text")->get_text(), "Could not download this file.");
}

TEST(PaperImportSheet, GroupsDaysPreparingAndTheEditOfTheReview) {
  SheetRig rig;
  // Answers the analyze request with four groups that differ in one respect each. The sheet is
  // opened for v1, so the suggestion v9 in g2 is another vehicle and the suggestion v1 in g3 is
  // its own.
  rig.h.server.on("POST", kBase + "/b1/analyze", [&rig](const RecordedRequest&) {
    ImportServer& s = rig.server;
    s.status = "review";
    ++s.version;
    json good = ImportServer::group("g1", "ready", true);
    good["pages"] = json::array({pageOf("f1", "front")});
    json other = ImportServer::group("g2", "ready", false);
    other["suggestedVehicle"] = {{"id", "v9"}, {"name", "Pompe 2"}, {"plate", "77-16"}};
    json own = ImportServer::group("g3", "needs_review", false);
    own["suggestedVehicle"] = {{"id", "v1"}, {"name", "Malaxeur 1"}, {"plate", "123-45"}};
    json duplicate = ImportServer::group("g4", "duplicate", true);
    s.groups = json::array({good, other, own, duplicate});
    return s.answer();
  });
  auto& sheet = rig.open();
  rig.review(sheet, 1);
  const std::string v = rig.version;
  EXPECT_TRUE(rig.shows("import-number-g1-" + v));
  EXPECT_EQ(rig.find("import-number-g4-" + v), nullptr) << "a duplicate has no fields";
  EXPECT_FALSE(rig.findAs<Gtk::CheckButton>("import-select-g4")->get_active()) << "never ticked";
  EXPECT_FALSE(rig.sensitive("import-select-g4"));
  EXPECT_TRUE(rig.shows("import-suggested-g2")) << "another vehicle";
  EXPECT_EQ(rig.find("import-suggested-g3"), nullptr) << "the sheet's own vehicle";
  EXPECT_TRUE(rig.shows("import-side-f1-" + v));

  // The field is looked up once and used through all refused attempts, so a failed check must not
  // make the fields again.
  auto& issued = *rig.findAs<fw::ui::TextField>("import-date-g1-true-" + v);
  for (const char* wrong : {"2023-13-01", "2023-1-5", "2024-02-30"}) {
    SCOPED_TRACE(wrong);
    issued.setText(wrong);
    ASSERT_TRUE(rig.press("import-prepare"));
    EXPECT_TRUE(rig.waitShown("import-date-g1-true-" + v + "-format"));
    // The count of zero shows that the days are checked before any request leaves, not by the
    // server's refusal.
    EXPECT_EQ(rig.count("PATCH", kBase + "/b1"), 0) << "nothing prepared";
  }
  issued.setText("2024-02-29");
  ASSERT_TRUE(rig.press("import-prepare"));
  ASSERT_TRUE(rig.waitShown("import-confirm"));
  // The confirm button appears once the preparation is answered, so the last recorded request is
  // the one that carried the groups. Index 0 is g1, the group whose day was typed.
  const json sent = json::parse(rig.h.server.requests().back().body);
  EXPECT_EQ(sent["groups"][0]["issuedAt"], "2024-02-29");
  // Read again because the widget names follow the batch's current version, which need not be `v`
  // after preparing. The edit below is looked up under this same version.
  const std::string prepared = std::to_string(sheet.controller().batch()->version);
  EXPECT_FALSE(rig.sensitive("import-number-g1-" + prepared)) << "locked while prepared";
  EXPECT_EQ(rig.find("import-prepare"), nullptr);
  ASSERT_TRUE(rig.press("import-edit"));
  EXPECT_TRUE(rig.waitShown("import-prepare"));
  EXPECT_EQ(rig.find("import-confirm"), nullptr);
  EXPECT_TRUE(rig.waitFor([&] { return rig.sensitive("import-number-g1-" + prepared); })) << "unlocked by the edit";
}

// Each half has its own rig, so the request counts start at zero and the cancel of the first half
// cannot show up in the second.
TEST(PaperImportSheet, ClosingDuringTheReviewCancelsTheBatchAndAfterSavingDoesNot) {
  {
    SheetRig rig;
    auto& sheet = rig.open();
    rig.review(sheet, 1);
    ASSERT_TRUE(rig.press("import-close"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
    EXPECT_EQ(rig.count("POST", kBase + "/b1/cancel"), 1);
  }
  {
    SheetRig rig;
    auto& sheet = rig.open();
    rig.review(sheet, 1);
    ASSERT_TRUE(rig.press("import-prepare"));
    ASSERT_TRUE(rig.press("import-confirm"));
    ASSERT_TRUE(rig.waitShown("import-saved"));
    EXPECT_EQ(rig.findAs<Gtk::Label>("import-saved")->get_text(), "2 papers filed for Malaxeur 1 · 123-45.");
    ASSERT_TRUE(rig.press("import-done"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
    EXPECT_EQ(rig.count("POST", kBase + "/b1/cancel"), 0) << "a saved batch is not cancelled";
  }
}

// Leaving after the failed cancel must not try again, so the final count stays at one request.
TEST(PaperImportSheet, AFailedCancelKeepsTheSheetAndOffersToLeave) {
  SheetRig rig;
  rig.cancelFails = true;
  auto& sheet = rig.open();
  rig.review(sheet, 1);
  ASSERT_TRUE(rig.press("import-close"));
  ASSERT_TRUE(rig.waitShown("import-leave"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("import-error")->get_text(), "cannot cancel now");
  EXPECT_EQ(rig.host.openModals(), 1) << "the sheet stays";
  ASSERT_TRUE(rig.press("import-leave"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  EXPECT_EQ(rig.count("POST", kBase + "/b1/cancel"), 1);
}

}  // namespace
