#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>

#include <functional>
#include <vector>

#include "data/concrete/service/trip_media.h"

namespace app {

// What opens one medium full screen; nothing when not given.
using OpenTripMedia = std::function<void(const TripMediaItem&)>;

// One medium's square tile: a video a dark surface with a play mark (nothing fetched), a
// photo its bytes cropped to the tile, a spinner while they load and a broken-image mark
// when they fail; the caption on a dark band along the bottom, two lines at most. A click
// opens the medium through `open`. Widget names: media-tile (media-tile-video,
// media-tile-photo, media-tile-loading, media-tile-broken, media-tile-caption).
class TripMediaTile : public Gtk::Overlay {
 public:
  static constexpr int kSize = 220;
  // The container must outlive the tile.
  TripMediaTile(fw::ProviderContainer& container, TripMediaScope scope, TripMediaItem item, OpenTripMedia open = {});

  const TripMediaItem& item() const { return item_; }
  // What a click does.
  void open();

 private:
  void build();

  TripMediaScope scope_;
  TripMediaItem item_;
  OpenTripMedia open_;
  Gtk::EventBox clicks_;
  Gtk::Box face_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::WidgetRef ref_;
};

// The trip's media as tiles of at most 220 pixels, 8 apart with a 12-pixel margin; an
// embedded grid takes the height of its rows and does not scroll. Widget name: media-grid.
class TripMediaGrid : public Gtk::Box {
 public:
  TripMediaGrid(fw::ProviderContainer& container, TripMediaScope scope, std::vector<TripMediaItem> items, bool embedded,
                OpenTripMedia open = {});
};

}  // namespace app
