#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/provider.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "data/concrete/domain/delivery_note_data.h"
#include "data/concrete/domain/plan_keys.h"
#include "features/delivery_notes/delivery_note_edit_card.h"
#include "features/delivery_notes/print_delivery_note.h"

namespace app {

// How the screen builds the printed page; none means the plant note with the bundle's
// fonts.
extern const fw::Provider<DeliveryNoteLayout> deliveryNoteLayoutProvider;

// One trip's delivery note at "/more/plan/trip/<id>/note", read-only for the customer
// portal (`client`). Titled with the note's number (else "Delivery note"); its actions,
// in order: print once a note is loaded; edit, for a loaded "planned" note on the plant
// side when the user may allocate trips (watched), which opens the edit card filled from
// the note and, pressed again, closes it; the trip's photos and videos on the plant side.
// While the note loads a spinner, when it fails "mediaLoadFailed"; a failed reload keeps
// the last note's title and actions. A failed print shows the failure in a snack bar.
// Widget names: bl-screen, bl-bar, bl-print, bl-edit, bl-media-action, bl-body,
// bl-loading, bl-load-failed; the view's and the edit card's own.
class DeliveryNoteScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  DeliveryNoteScreen(fw::ProviderContainer& container, fw::Router& router, std::string tripId, bool client);
  ~DeliveryNoteScreen() override;

  bool editing() const { return editing_; }
  DeliveryNoteEditCard& editCard() { return editCard_; }
  const std::optional<DeliveryNoteData>& shownNote() const { return note_; }
  std::string title() const;

  // The actions' work.
  void toggleEdit();
  void print();
  void openMedia();

 private:
  void build();
  bool canEditDraft();
  void startEdit(const DeliveryNoteData& note);
  static fw::Task<void> printing(DeliveryNoteScreen* self, fw::LifetimeToken alive, DeliveryNoteData note);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  TripMediaScope scope_;
  std::optional<DeliveryNoteData> note_;  // the last note loaded
  bool editing_ = false;
  bool mayEdit_ = false;
  fw::ui::AppBar* bar_ = nullptr;
  fw::ui::IconButton print_;
  fw::ui::IconButton edit_;
  fw::ui::IconButton media_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  DeliveryNoteEditCard editCard_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
