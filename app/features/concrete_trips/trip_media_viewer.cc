/*
 * Shows one photo or video on a page of its own. build() redraws body_ from the current state: the
 * watched bytes for a photo, failed_ and player_ for a video. A video is opened by openVideo(),
 * spawned once from the constructor; it sets one of those two fields and asks for a rebuild, or
 * leaves the viewer alone when that has closed. The player comes from a factory provider, whose
 * default makes one that fails in initialise().
 */
#include "features/concrete_trips/trip_media_viewer.h"

#include <async/spawn.h>
#include <gdkmm/general.h>
#include <gtkmm/aspectframe.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/state.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "components/decoded_image.h"
#include "components/fixed_style.h"
#include "components/ops_app_bar.h"
#include "components/history_widgets.h"
#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/session/session_storage_provider.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "media viewer: ";

// The player of a build without a video backend.
class NoVideoPlayer : public VideoPlayer {
 public:
  // Not a coroutine, so it throws at the call itself and never gives a task. The call in
  // openVideo() must therefore stay inside the try block, not just the co_await.
  fw::Task<void> initialise() override { throw std::runtime_error("this build has no video backend"); }
  void play() override {}
  void pause() override {}
  bool playing() const override { return false; }
  Gtk::Widget& widget() override { return area_; }

 private:
  Gtk::DrawingArea area_;
};

Gtk::Label& whiteText(const std::string& name, const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_vexpand(true);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: #FFFFFF; }");
  return label;
}

Gtk::Spinner& spinner() {
  auto& spinning = *Gtk::make_managed<Gtk::Spinner>();
  spinning.set_name("media-viewer-loading");
  spinning.set_size_request(32, 32);
  spinning.set_halign(Gtk::ALIGN_CENTER);
  spinning.set_valign(Gtk::ALIGN_CENTER);
  spinning.set_vexpand(true);
  spinning.start();
  return spinning;
}

}  // namespace

const fw::Provider<VideoPlayerFactory> videoPlayerFactoryProvider([](fw::Ref&) {
  return VideoPlayerFactory([](std::string, std::map<std::string, std::string>) -> std::unique_ptr<VideoPlayer> {
    return std::make_unique<NoVideoPlayer>();
  });
});

std::string tripMediaFileUrl(const std::string& apiBase, const TripMediaScope& scope, const std::string& mediaId) {
  std::string base = apiBase;
  // back() needs a non-empty string. At most one slash goes: "base/" gives "base", but "base//"
  // gives "base/".
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + tripMediaFilePath(scope, mediaId);
}

// ---- the viewer

TripMediaViewer::TripMediaViewer(fw::ProviderContainer& container, fw::Router& router, TripMediaScope scope,
                                 TripMediaItem item)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      scope_(std::move(scope)),
      item_(std::move(item)),
      ref_(container, [this] { build(); }) {
  set_name("media-viewer");
  applyFixedStyle(*this, "* { background-color: #000000; }");
  OpsAppBarParts parts;
  parts.backTooltip = tr("routeBack", container.read(localeProvider));
  fw::ui::AppBar& bar = opsAppBar("media-viewer-bar", item_.caption.value_or(""), parts);
  bar.showBack(true);
  bar.signalBack().connect([&router] { router.pop(); });
  pack_start(bar, Gtk::PACK_SHRINK);
  body_.set_name("media-viewer-body");
  body_.set_vexpand(true);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  if (item_.isVideo()) fw::spawn(openVideo(this, lifetime_.token()), kLogPrefix);
  ref_.rebuild();
}

TripMediaViewer::~TripMediaViewer() {
  // The player's widget goes with the body; the player after it.
  clearHistoryBox(body_);
  // The widget may be a member of the player, as in NoVideoPlayer, so the player has to live until
  // the body has let go of it.
  player_.reset();
}

void TripMediaViewer::build() {
  const std::string language = ref_.watch(localeProvider);
  clearHistoryBox(body_);
  if (!item_.isVideo()) {
    const auto bytes = ref_.watch(tripMediaPhotoBytesProvider(TripMediaFileKey{item_.id, scope_}));
    if (bytes.hasError()) {
      fw::debugLog(kLogPrefix, "a photo could not be fetched");
      body_.pack_start(whiteText("media-viewer-failed", tr("mediaLoadFailed", language)), Gtk::PACK_EXPAND_WIDGET);
    } else if (!bytes.hasValue()) {
      body_.pack_start(spinner(), Gtk::PACK_EXPAND_WIDGET);
    } else {
      // Bytes that are no image leave an empty view.
      body_.pack_start(*Gtk::make_managed<fw::ui::PanZoomImage>(decodedImage(bytes.requireValue()), "media-viewer-image"), Gtk::PACK_EXPAND_WIDGET);
    }
  } else if (failed_) {
    // failed_ is tested before player_, so a play() that throws after the player was stored still
    // ends in this text.
    body_.pack_start(whiteText("media-viewer-failed", tr("mediaLoadFailed", language)), Gtk::PACK_EXPAND_WIDGET);
  } else if (!player_) {
    body_.pack_start(spinner(), Gtk::PACK_EXPAND_WIDGET);
  } else {
    // The arguments centre the child and hold it at ratio 1 whatever its own shape: in an area of
    // 1200 by 800 pixels it gets about 800 by 800, with some 200 free on either side.
    auto& frame = *Gtk::make_managed<Gtk::AspectFrame>("", 0.5f, 0.5f, 1.0f, false);
    frame.set_name("media-viewer-video");
    frame.set_shadow_type(Gtk::SHADOW_NONE);
    // The event box receives the clicks for the player's widget. Box and frame are new on each
    // build while that widget stays the same, and a GTK widget can have only one parent, so the
    // old box must be cleared away before this add.
    auto& clicks = *Gtk::make_managed<Gtk::EventBox>();
    clicks.add(player_->widget());
    clicks.signal_button_release_event().connect([this](GdkEventButton*) {
      togglePlay();
      return true;
    });
    frame.add(clicks);
    body_.pack_start(frame, Gtk::PACK_EXPAND_WIDGET);
  }
  body_.show_all();
}

void TripMediaViewer::togglePlay() {
  // togglePlay() is public and may be called while the video is still loading or after it failed
  // to open.
  if (!player_) return;
  if (player_->playing())
    player_->pause();
  else
    player_->play();
}

fw::Task<void> TripMediaViewer::openVideo(TripMediaViewer* self, fw::LifetimeToken alive) {
  fw::ProviderContainer& container = self->container_;
  try {
    const std::shared_ptr<KavriApi> api = container.read(apiProvider);
    const std::shared_ptr<SessionStorage> storage = container.read(sessionStorageProvider);
    const std::string url = tripMediaFileUrl(api->client().options().baseUrl, self->scope_, self->item_.id);
    fw::Task<std::optional<std::string>> reading = storage->readAccess();
    const std::optional<std::string> token = co_await std::move(reading);
    if (!alive) co_return;
    std::map<std::string, std::string> headers;
    // Without a stored token the request carries no such header at all, rather than an empty one.
    if (token) headers["Authorization"] = "Bearer " + *token;
    // Stays local until initialise() has succeeded: meanwhile build() shows the spinner, and an
    // early return destroys the player with the coroutine.
    std::unique_ptr<VideoPlayer> player = container.read(videoPlayerFactoryProvider)(url, std::move(headers));
    fw::Task<void> initialising = player->initialise();
    co_await std::move(initialising);
    // Closed meanwhile: the player goes here, never started.
    if (!alive) co_return;
    self->player_ = std::move(player);
    self->player_->play();
    // player_ is a plain field that nothing watches, so the spinner gives way to the video only
    // through this call.
    self->ref_.rebuild();
  } catch (...) {
    fw::logFailure(kLogPrefix, "a video could not be opened", std::current_exception());
    if (!alive) co_return;
    self->failed_ = true;
    self->ref_.rebuild();
  }
}

void openTripMediaViewer(fw::ProviderContainer& container, fw::Router& router, const TripMediaScope& scope,
                         const TripMediaItem& item) {
  fw::ProviderContainer* owner = &container;
  // The page builder may run after this call has returned, so it holds copies of the scope and the
  // item. The container is held by pointer only and must outlive the page.
  router.pushDetached("media-viewer", [owner, scope, item](fw::Router& pageRouter, const fw::RouteMatch&) {
    return static_cast<Gtk::Widget*>(Gtk::make_managed<TripMediaViewer>(*owner, pageRouter, scope, item));
  });
}

}  // namespace app
