#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <ui/pan_zoom_image.h>
#include <router/router.h>
#include <state/provider.h>
#include <state/widget_ref.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/concrete/service/trip_media.h"

namespace app {

// A network video player: it opens the address with the request headers, loads the
// stream's first data and its size in `initialise`, and then plays in its widget.
class VideoPlayer {
 public:
  virtual ~VideoPlayer() = default;
  // Fails when the stream cannot be opened or played.
  virtual fw::Task<void> initialise() = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool playing() const = 0;
  virtual Gtk::Widget& widget() = 0;
};

using VideoPlayerFactory =
    std::function<std::unique_ptr<VideoPlayer>(std::string url, std::map<std::string, std::string> headers)>;

// The desktop build has no video backend: its player fails to initialise at once.
extern const fw::Provider<VideoPlayerFactory> videoPlayerFactoryProvider;

// The address of a medium's file: the API client's base address without one trailing
// "/", then the scope's file path of the id (one encoded segment).
std::string tripMediaFileUrl(const std::string& apiBase, const TripMediaScope& scope, const std::string& mediaId);

// One photo or video of a trip on a black page titled with its caption (nothing
// without one). A photo shows its bytes (the grid's fetch) in a pan-and-zoom view, a
// spinner while they load and "mediaLoadFailed" when they fail. A video is opened once,
// when the viewer starts: the file's address with "Authorization: Bearer <token>" when a
// token is stored (the token never goes in the address nor in the log), shown in a square
// frame once its player is ready, a click toggling play and pause; any failure shows
// "mediaLoadFailed". A player that becomes ready after the viewer closed is released
// without being started. Widget names: media-viewer, media-viewer-bar, media-viewer-body,
// media-viewer-loading, media-viewer-failed, media-viewer-image, media-viewer-video.
class TripMediaViewer : public Gtk::Box {
 public:
  // The container and the router must outlive the viewer.
  TripMediaViewer(fw::ProviderContainer& container, fw::Router& router, TripMediaScope scope, TripMediaItem item);
  ~TripMediaViewer() override;

  bool failed() const { return failed_; }
  VideoPlayer* player() const { return player_.get(); }
  // What a click on the video does.
  void togglePlay();

 private:
  void build();
  static fw::Task<void> openVideo(TripMediaViewer* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  TripMediaScope scope_;
  TripMediaItem item_;
  std::unique_ptr<VideoPlayer> player_;
  bool failed_ = false;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// Pushes the viewer of `item` as a page.
void openTripMediaViewer(fw::ProviderContainer& container, fw::Router& router, const TripMediaScope& scope,
                         const TripMediaItem& item);

}  // namespace app
