#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include <string>

#include "data/production/production_data.h"

namespace app {

// A silo's stock movements in a 560 × 480 dialog titled "stockHistory — <silo>": a
// spinner while they load, "prodActionFailed" when they fail, "stockHistoryEmpty" for
// none, else one line per movement in the server's order, built as they scroll into view
// (the lines of movementLines) with a thin divider between every two, and a receipt
// button when the movement has a photo of its delivery note and an id. A click beside it,
// Escape and "stockBack" close it. Widget names: silo-history, silo-history-title,
// silo-history-loading, silo-history-failed, silo-history-empty, silo-history-list,
// silo-history-list-divider, silo-move-<index> (its title, subtitle and
// silo-move-<index>-receipt), silo-history-back.
class SiloHistory : public fw::ui::ModalLayer {
 public:
  // The container must outlive the dialog.
  SiloHistory(fw::ProviderContainer& container, BoardMaterial silo);

 private:
  void build();
  void openReceipt(const std::string& movementId);

  fw::ProviderContainer& container_;
  BoardMaterial silo_;
  Gtk::Label title_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::ActionButton back_;
  fw::WidgetRef ref_;
};

// The photo of a movement's delivery note: an area 200 pixels high with a spinner while it
// loads, "prodActionFailed" when it fails or is no image, else the image to pan and zoom.
// A click beside it closes it. Widget names: receipt-photo, receipt-photo-loading,
// receipt-photo-failed, media-viewer-image.
class ReceiptPhoto : public fw::ui::ModalLayer {
 public:
  ReceiptPhoto(fw::ProviderContainer& container, std::string movementId);

 private:
  void build();

  std::string movementId_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::WidgetRef ref_;
};

// Opens the history of `silo` over the window of `context`; ends when it closes.
fw::Task<void> showSiloHistory(Gtk::Widget& context, fw::ProviderContainer& container, const BoardMaterial& silo);

}  // namespace app
