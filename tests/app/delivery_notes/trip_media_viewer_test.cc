// The trip media viewer under Xvfb: the video's address and header through a recording
// player, a player that becomes ready after the viewer closed, the default build without
// a video backend, and photos served by a loopback server.
#include <gtest/gtest.h>

#include <async/completer.h>
#include <gdkmm/pixbuf.h>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/support/label_pages.h"
#include "app/support/png_bytes.h"
#include "features/concrete_trips/trip_media_screen.h"
#include "features/concrete_trips/trip_media_viewer.h"

using namespace concretetrips;

namespace {

// Shared by the rig, the player factory and each recording player through a shared_ptr, so a
// player's destructor can still count itself out after the rig has let go. The test decides when
// players become ready by completing `ready`.
struct PlayerLog {
  std::vector<std::string> urls;
  std::vector<std::map<std::string, std::string>> headers;
  // Players built and not yet destroyed; back at 0 it shows that the viewer has released its
  // player.
  int alive = 0;
  int plays = 0;
  int pauses = 0;
  fw::Completer<void> ready;
};

// A free coroutine that takes the log by value: its frame keeps the log and the completer alive
// even if the player that started the wait is destroyed meanwhile. A member coroutine would depend
// on the player itself.
fw::Task<void> awaitReady(std::shared_ptr<PlayerLog> log) {
  auto waiting = log->ready.wait();
  co_await waiting;
}

class RecordingPlayer : public app::VideoPlayer {
 public:
  explicit RecordingPlayer(std::shared_ptr<PlayerLog> log) : log_(std::move(log)) { ++log_->alive; }
  ~RecordingPlayer() override { --log_->alive; }
  // Stays pending until the test completes the log's `ready`, which holds the viewer in its
  // loading state for as long as a test needs.
  fw::Task<void> initialise() override { return awaitReady(log_); }
  void play() override {
    playing_ = true;
    ++log_->plays;
  }
  void pause() override {
    playing_ = false;
    ++log_->pauses;
  }
  bool playing() const override { return playing_; }
  Gtk::Widget& widget() override { return area_; }

 private:
  std::shared_ptr<PlayerLog> log_;
  bool playing_ = false;
  Gtk::DrawingArea area_;
};

// Opens viewers on the trips rig. With `recording` the video player factory is overridden by one
// that logs and returns a RecordingPlayer; without it the default factory stays in place.
class ViewerRig : public TripsRig {
 public:
  explicit ViewerRig(bool recording = true) : TripsRig({"deliveries.load"}) {
    if (recording)
      h.extraOverrides.push_back(app::videoPlayerFactoryProvider.overrideWithValue(app::VideoPlayerFactory(
          [l = log](std::string url, std::map<std::string, std::string> headers) -> std::unique_ptr<app::VideoPlayer> {
            // Address and headers are pushed together, so the same index in both lists belongs to
            // the same player.
            l->urls.push_back(std::move(url));
            l->headers.push_back(std::move(headers));
            return std::make_unique<RecordingPlayer>(l);
          })));
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home"}, "/home"));
  }
  // The viewer is a managed widget that belongs to the container it is shown in, so the returned
  // reference is good only while that viewer stays on screen.
  app::TripMediaViewer& open(app::TripMediaScope scope, app::TripMediaItem item) {
    return show(*Gtk::make_managed<app::TripMediaViewer>(container(), *router, std::move(scope), std::move(item)));
  }
  // Initialised before the constructor's body runs, although declared below it, so the factory
  // lambda there copies a valid pointer.
  std::shared_ptr<PlayerLog> log = std::make_shared<PlayerLog>();
  std::unique_ptr<fw::Router> router;
};

app::TripMediaItem video(const std::string& id, std::optional<std::string> caption = std::nullopt) {
  return app::TripMediaItem{id, "video", std::move(caption)};
}

}  // namespace

TEST(TripMediaViewer, TheFilesAddress) {
  struct Case {
    std::string base;
    bool client;
    std::string id;
    std::string url;
  };
  // A base with or without a closing slash gives the same address, client scope switches to the
  // client path, and a slash in the id becomes %2F so that the id stays one path segment. The
  // trip's own id, t1, appears in none of them.
  for (const Case& c : {Case{"http://h/api/v1", false, "m1", "http://h/api/v1/concrete-trip-media/m1/file"},
                        Case{"http://h/api/v1/", false, "m1", "http://h/api/v1/concrete-trip-media/m1/file"},
                        Case{"http://h/api/v1", true, "m1", "http://h/api/v1/client/media/m1/file"},
                        Case{"http://h/api/v1", false, "a/b", "http://h/api/v1/concrete-trip-media/a%2Fb/file"}})
    EXPECT_EQ(app::tripMediaFileUrl(c.base, {"t1", c.client}, c.id), c.url) << c.base << " " << c.id;
}

TEST(TripMediaViewer, AVideoOpensWithTheStoredToken) {
  // Each round builds its own rig, so the log starts empty and its counts can be checked exactly.
  for (const bool token : {true, false}) {
    SCOPED_TRACE(token);
    ViewerRig rig;
    // The stored token has to go before the viewer opens, since the headers are handed over when
    // the player is created.
    if (!token) rig.h.store.values.clear();
    auto& viewer = rig.open({"t1", true}, video("v 1", "Pour"));
    // The player may be created some time after open returns, so the test waits for the factory's
    // record before reading index 0.
    ASSERT_TRUE(rig.waitFor([&] { return rig.log->urls.size() == 1; }));
    EXPECT_EQ(rig.log->urls[0], rig.h.apiBase + "/api/v1/client/media/v%201/file");
    if (token) {
      EXPECT_EQ(rig.log->headers[0], (std::map<std::string, std::string>{{"Authorization", "Bearer access-1"}}));
    } else {
      EXPECT_TRUE(rig.log->headers[0].empty());
    }
    EXPECT_EQ(rig.log->urls[0].find("access-1"), std::string::npos) << "never in the address";
    // `ready` is not complete yet, so the player exists but the viewer must still show its loading
    // state.
    EXPECT_TRUE(rig.shows("media-viewer-loading"));
    EXPECT_EQ(rig.textOf("media-viewer-bar-title"), "Pour");
    rig.log->ready.complete();
    ASSERT_TRUE(rig.waitShown("media-viewer-video"));
    // The viewer starts the video itself once the player is ready; the toggles below then pause it
    // and play it a second time.
    EXPECT_EQ(rig.log->plays, 1);
    viewer.togglePlay();
    EXPECT_EQ(rig.log->pauses, 1);
    viewer.togglePlay();
    EXPECT_EQ(rig.log->plays, 2);
  }
}

TEST(TripMediaViewer, APlayerReadyAfterTheViewerClosedIsReleasedUnstarted) {
  ViewerRig rig;
  rig.open({"t1", false}, video("v1"));
  // The player must exist before the viewer goes away, or the test would not reach the case of
  // closing during initialise.
  ASSERT_TRUE(rig.waitFor([&] { return rig.log->alive == 1; }));
  // Showing another widget in the viewer's place is what closes it; the pump lets the pending
  // events run before the player becomes ready.
  rig.show(*Gtk::make_managed<Gtk::Label>("gone"));
  ui_test::pumpPending();
  rig.log->ready.complete();
  // Zero alive means the late player was destroyed, and zero plays that its becoming ready did not
  // start it.
  ASSERT_TRUE(rig.waitFor([&] { return rig.log->alive == 0; }));
  EXPECT_EQ(rig.log->plays, 0);
}

TEST(TripMediaViewer, TheDesktopBuildCannotPlayVideos) {
  // No override here, so the viewer gets the build's own factory and must end in its failed state
  // with no player.
  ViewerRig rig(false);
  auto& viewer = rig.open({"t1", false}, video("v1"));
  ASSERT_TRUE(rig.waitShown("media-viewer-failed"));
  EXPECT_EQ(rig.textOf("media-viewer-failed"), "Could not load.");
  EXPECT_TRUE(viewer.failed());
  EXPECT_EQ(viewer.player(), nullptr);
  EXPECT_EQ(rig.textOf("media-viewer-bar-title"), "") << "no caption, no title";
}

TEST(TripMediaViewer, APhotoFromTheServer) {
  ViewerRig rig;
  rig.h.server.on("GET", "/api/v1/concrete-trip-media/m1/file",
                  LoopbackReply{200, {}, apptest::pngBytes(40, 30, 0x336699ff), "image/png"});
  rig.h.server.on("GET", "/api/v1/concrete-trip-media/m2/file", LoopbackReply::json(500, R"({"error":"x"})"));
  rig.open({"t1", false}, app::TripMediaItem{"m1", "photo", std::nullopt});
  ASSERT_TRUE(rig.waitShown("media-viewer-image"));
  auto* image = rig.findAs<fw::ui::PanZoomImage>("media-viewer-image");
  ASSERT_NE(image, nullptr);
  // Zoom is held between 1 and 8: 2 is kept as it is, 100 is cut to 8, and 0.01 comes back up to
  // 1.
  image->zoomAt(2.0, 10, 10);
  EXPECT_EQ(image->zoom(), 2.0);
  image->zoomAt(100.0, 10, 10);
  EXPECT_EQ(image->zoom(), 8.0) << "at most eight times";
  image->zoomAt(0.01, 10, 10);
  EXPECT_EQ(image->zoom(), 1.0) << "never below the fitted photo";
  EXPECT_EQ(rig.log->urls.size(), 0u) << "a photo needs no player";

  // Same rig, second viewer: a 500 answer for the photo leads to the same message as a video that
  // cannot be played.
  rig.open({"t1", false}, app::TripMediaItem{"m2", "photo", std::nullopt});
  ASSERT_TRUE(rig.waitShown("media-viewer-failed"));
  EXPECT_EQ(rig.textOf("media-viewer-failed"), "Could not load.");
}

TEST(TripMediaViewer, ATileOpensItsMedium) {
  ViewerRig rig;
  std::vector<std::string> opened;
  rig.show(*Gtk::make_managed<app::TripMediaGrid>(
      rig.container(), app::TripMediaScope{"t1", false}, std::vector<app::TripMediaItem>{video("v1"), video("v2")},
      true, [&opened](const app::TripMediaItem& item) { opened.push_back(item.id); }));
  std::vector<app::TripMediaTile*> tiles;
  // A std::function and not a plain auto lambda, because the walk has to call itself by name. It
  // goes depth first and adds tiles in child order, so tiles[1] is the tile of v2.
  std::function<void(Gtk::Widget&)> collect = [&](Gtk::Widget& widget) {
    if (auto* tile = dynamic_cast<app::TripMediaTile*>(&widget)) tiles.push_back(tile);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children()) collect(*child);
  };
  collect(rig.host);
  ASSERT_EQ(tiles.size(), 2u);
  tiles[1]->open();
  EXPECT_EQ(opened, std::vector<std::string>{"v2"});
}
