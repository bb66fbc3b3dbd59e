#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>
#include <router/router.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/icon_button.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/concrete/service/trip_media.h"

namespace app {

// What opens one medium full screen; nothing when not given.
using OpenTripMedia = std::function<void(const TripMediaItem&)>;

// The permissions that may add media to a trip on the plant side.
bool mayAddTripMedia(fw::Ref& ref);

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

// "Photos & videos" of one trip at "/more/plan/trip/<id>/media". With `canAdd` none, adding
// follows the user's permissions as they change. While an upload runs the add button reads
// "Sending…" and cannot be pressed. Widget names: media-screen, media-bar, media-refresh,
// media-add, media-add-spinner, media-body, media-load-failed, media-empty; the add sheet
// media-add-sheet with media-add-<camera|gallery>-<photo|video>; the caption dialog
// media-caption-dialog (field media-caption, buttons media-caption-cancel,
// media-caption-save). A tile opens the medium in the full-screen viewer.
class TripMediaScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  TripMediaScreen(fw::ProviderContainer& container, fw::Router& router, TripMediaScope scope,
                  std::optional<bool> canAdd = std::nullopt);

  bool sending() const { return sending_; }
  bool canAdd() const { return canAdd_; }
  // Picks, asks the caption and uploads one medium.
  void add(fw::ImageSource source, bool video);

 private:
  void build();
  void setSending(bool sending);
  void openAddSheet();
  static fw::Task<void> choosing(TripMediaScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> adding(TripMediaScreen* self, fw::LifetimeToken alive, fw::ImageSource source, bool video);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  TripMediaScope scope_;
  std::optional<bool> fixedCanAdd_;
  bool canAdd_ = false;
  bool sending_ = false;
  fw::ui::IconButton refresh_;
  Gtk::Overlay overlay_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box addContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton add_;
  Gtk::Spinner spinner_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
