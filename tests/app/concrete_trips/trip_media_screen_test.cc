// The trip media screen under Xvfb against a loopback server with a fake picker: the
// portal's paths without adding, adding by permission, one upload at a time with
// "Sending…", the caption, the failures' texts, and the grid's tiles.
#include <gtest/gtest.h>

#include <gtkmm/textview.h>

#include <fstream>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/concrete_trips/no_location_backend.h"
#include "app/support/label_pages.h"
#include "components/trip_media_picker.h"
#include "features/concrete_trips/trip_media_screen.h"
#include "data/device/geolocation_backend.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "framework/db/temp_dir.h"

using namespace concretetrips;

namespace {

// The pointer is taken by value, so the coroutine's own frame keeps the answer alive until it is
// read.
fw::Task<std::optional<std::string>> givenPick(std::shared_ptr<std::optional<std::string>> pick) { co_return *pick; }

constexpr const char* kList = "/api/v1/concrete-trips/t1/media";

// A trips rig whose picker hands back a prepared file instead of opening a chooser. A test
// registers its routes, calls open(), and then adds through the same sheet and caption dialog a
// user would see. Photos need a POST route as well as the list.
class MediaScreenRig : public TripsRig {
 public:
  explicit MediaScreenRig(std::vector<std::string> rights = {"deliveries.load"}) : TripsRig(std::move(rights)) {
    photo = dir.path() + "/slump.jpg";
    std::string bytes = "\xFF\xD8\xFF\xE0";
    // A JPEG signature and filler, 5000 bytes in all: far below the 1 MiB at which the resumable
    // upload starts, so the default photo goes in a single post.
    bytes.resize(5000, 's');
    std::ofstream(photo, std::ios::binary) << bytes;
    *pick = photo;
    h.extraOverrides.push_back(app::tripMediaPickerProvider.overrideWithValue(
        app::TripMediaPicker([p = pick](fw::ImageSource, bool) { return givenPick(p); })));
    h.extraOverrides.push_back(app::locationServiceProvider.overrideWithValue(
        std::make_shared<app::LocationService>(std::make_shared<NoLocationBackend>())));
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home"}, "/home"));
  }
  // With `canAdd` left empty, the screen decides from the user's rights.
  app::TripMediaScreen& open(app::TripMediaScope scope = {"t1", false}, std::optional<bool> canAdd = std::nullopt) {
    auto& screen = show(*Gtk::make_managed<app::TripMediaScreen>(container(), *router, std::move(scope), canAdd));
    // The list has settled once one of its three outcomes shows: empty, a grid, or a failure.
    EXPECT_TRUE(waitFor([&] { return shows("media-empty") || shows("media-grid") || shows("media-load-failed"); }));
    return screen;
  }
  // Add a photo from the gallery through the sheet and the caption dialog.
  void addPhoto(const std::optional<std::string>& caption) {
    ASSERT_TRUE(press("media-add"));
    ASSERT_TRUE(press("media-add-gallery-photo"));
    ASSERT_TRUE(waitShown("media-caption-dialog"));
    if (caption) {
      findAs<app::FleetFormInput>("media-caption")->setText(*caption);
      ASSERT_TRUE(press("media-caption-save"));
    } else {
      // Cancelling the caption does not cancel the upload: the file is sent without one.
      ASSERT_TRUE(press("media-caption-cancel"));
    }
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::string addLabel() { return findAs<fw::ui::ActionButton>("media-add")->labelText().raw(); }
  bool idle() {
    return waitFor([&] { return fw::detachedTasksRunning() == 0; });
  }

  testsupport::TempDir dir;
  std::string photo;
  // Shared with the picker's lambda, so a test can still change the answer after the rig is built;
  // nullopt stands for a chooser closed without a choice.
  std::shared_ptr<std::optional<std::string>> pick = std::make_shared<std::optional<std::string>>();
  std::unique_ptr<fw::Router> router;
};

}  // namespace

// The rig's default right would allow adding in the plant's scope, so the missing button comes
// from the portal scope alone.
TEST(TripMediaScreen, ThePortalListsFromItsOwnPathsAndNeverAdds) {
  MediaScreenRig rig;
  rig.h.server.on("GET", "/api/v1/client/trips/t1/media", LoopbackReply::json(200, R"({"media":[]})"));
  rig.open({"t1", true});
  EXPECT_EQ(rig.textOf("media-empty"), "No photo or video yet.");
  EXPECT_FALSE(rig.shows("media-add"));
  EXPECT_EQ(rig.h.server.countOf("GET", kList), 0u);
}

TEST(TripMediaScreen, AddingFollowsThePermissions) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    bool adds;
    const char* empty;
  };
  // The empty text follows the right to add: those who may add are told what to film or
  // photograph, a reader only that there is nothing yet. A null text skips that check.
  for (const Case& c :
       {Case{"loading",
             {"deliveries.load"},
             true,
             "No photo or video yet. Film the pour, photograph the slump test or the signed delivery note."},
        Case{"assigned deliveries", {"deliveries.execute_assigned"}, true, nullptr},
        Case{"plant manager", {"plant.manage"}, true, nullptr},
        Case{"reading only", {"planning.read"}, false, "No photo or video yet."}}) {
    SCOPED_TRACE(c.name);
    MediaScreenRig rig(c.rights);
    rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"media":[]})"));
    auto& screen = rig.open();
    EXPECT_EQ(screen.canAdd(), c.adds);
    EXPECT_EQ(rig.shows("media-add"), c.adds);
    if (c.empty) {
      EXPECT_EQ(rig.textOf("media-empty"), c.empty);
    }
  }
}

TEST(TripMediaScreen, OneUploadAtATimeThenTheListReloads) {
  MediaScreenRig rig;
  auto listed = std::make_shared<int>(0);
  // The first request gets an empty list and later ones two items, so the grid can appear only if
  // the screen asks again after the upload.
  rig.h.server.on("GET", kList, [listed](const RecordedRequest&) {
    return ++*listed == 1 ? LoopbackReply::json(200, R"({"media":[]})")
                          : LoopbackReply::json(200, R"({"media":[{"id":"m1","caption":"slump 14 cm"},
                                                                   {"id":"v1","kind":"video"}]})");
  });
  rig.h.server.on("GET", "/api/v1/concrete-trip-media/m1/file", LoopbackReply::text(200, "not a picture"));
  LoopbackReply held = LoopbackReply::json(201, R"({"media":{"id":"m1"}})");
  // The answer is held for 400 ms so that the sending state can be seen before the upload ends.
  held.delay = std::chrono::milliseconds(400);
  rig.h.server.on("POST", kList, held);
  auto& screen = rig.open();
  rig.addPhoto(std::string("  slump 14 cm "));
  // Once the server is holding the request, the upload is known to be under way.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
  EXPECT_TRUE(screen.sending());
  EXPECT_EQ(rig.addLabel(), "Sending…");
  // The disabled button is what keeps a second upload from starting.
  EXPECT_FALSE(rig.findAs<Gtk::Button>("media-add")->get_sensitive());
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Sent to the delivery note."; }));
  EXPECT_FALSE(screen.sending());
  EXPECT_EQ(rig.addLabel(), "Add photo/video");
  ASSERT_TRUE(rig.waitFor([&] { return rig.shows("media-grid"); }));
  // The file served for "m1" is plain text and cannot be decoded, so its tile shows as broken
  // while the rest of the grid stays.
  ASSERT_TRUE(rig.waitFor([&] { return rig.shows("media-tile-broken"); }));
  EXPECT_TRUE(rig.shows("media-tile-video"));
  EXPECT_EQ(rig.texts("media-tile-caption"), (std::vector<std::string>{"slump 14 cm"}));
  EXPECT_EQ(rig.h.server.countOf("POST", kList), 1u);
  EXPECT_TRUE(rig.idle());
}

TEST(TripMediaScreen, FailuresShowTheirTextAndClearSending) {
  struct Case {
    const char* name;
    std::size_t bytes;
    const char* path;
    LoopbackReply reply;
    const char* text;
  };
  // A 403 reads differently by route: on the single post it gives the general text about sending,
  // on the resumable opening the text about the role. The 2 MiB size is what leads the third case
  // to the opening.
  for (const Case& c : {Case{"the single post refused", 5000, kList, LoopbackReply::json(403, R"({"message":"no"})"),
                             "Could not send. Check the connection and retry."},
                        Case{"201 without an id still counts as sent", 5000, kList, LoopbackReply::json(201, "{}"),
                             "Sent to the delivery note."},
                        Case{"the resumable opening refused", 2 * 1024 * 1024, "/api/v1/uploads",
                             LoopbackReply::json(403, R"({"message":"no"})"), "Not in your role"}}) {
    SCOPED_TRACE(c.name);
    MediaScreenRig rig;
    rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"media":[]})"));
    rig.h.server.on("POST", c.path, c.reply);
    {
      std::string bytes = "\xFF\xD8\xFF\xE0";
      bytes.resize(c.bytes, 'b');
      // The file is replaced under the same path, which the picker already returns.
      std::ofstream(rig.photo, std::ios::binary | std::ios::trunc) << bytes;
    }
    auto& screen = rig.open();
    rig.addPhoto(std::nullopt);
    ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == c.text; })) << rig.snack();
    EXPECT_FALSE(screen.sending());
    EXPECT_TRUE(rig.findAs<Gtk::Button>("media-add")->get_sensitive());
    EXPECT_TRUE(rig.idle());
  }
}

TEST(TripMediaScreen, NothingPickedSendsNothingAndSaysNothing) {
  MediaScreenRig rig;
  rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"media":[]})"));
  *rig.pick = std::nullopt;
  rig.open();
  ASSERT_TRUE(rig.press("media-add"));
  ASSERT_TRUE(rig.press("media-add-camera-video"));
  // The checks below are for things that must not happen, so they wait until no task is left that
  // could still do them.
  EXPECT_TRUE(rig.idle());
  EXPECT_FALSE(rig.shows("media-caption-dialog"));
  EXPECT_EQ(rig.h.server.countOf("POST", kList), 0u);
  EXPECT_EQ(rig.snack(), "");
}

// The server's own message, "down", is not passed on; the screen shows its fixed text.
TEST(TripMediaScreen, AFailedListSaysSo) {
  MediaScreenRig rig;
  rig.h.server.on("GET", kList, LoopbackReply::json(500, R"({"message":"down"})"));
  rig.open();
  EXPECT_EQ(rig.textOf("media-load-failed"), "Could not load.");
}
