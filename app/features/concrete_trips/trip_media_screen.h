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

#include "components/trip_media_grid.h"
#include "data/concrete/service/trip_media.h"

namespace app {

// The permissions that may add media to a trip on the plant side.
bool mayAddTripMedia(fw::Ref& ref);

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
