#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "data/rentals/rental_notes.h"

namespace app {

// One rental note as it reads: its number, day, customer, site and engin, the billed lines
// in a box, the remarks and, for a cancelled note, the reason in red; then the actions:
// print and send always, issue for a draft and cancel for any note but a cancelled one,
// both only with "planning.schedule" and a note that has an id. It keeps no state: every
// build reads the note, the right and the language. Issue and cancel run without a busy
// state; a success reloads the note and the caller's list of the range, a failure shows
// the server's message (else "bonSaveFailed") in the window's snack bar, as does a print
// or send that fails ("bonPrintFailed").
// Widget names: bon-detail, bon-detail-close, bon-load-failed, bon-loading, bon-number,
// bon-day, bon-engin, bon-lines (bon-line-quantity, bon-line-hours, bon-line-ht,
// bon-line-tva, bon-line-ttc, bon-line-notes, bon-line-reason), bon-print-<id>,
// bon-share-<id>, bon-issue-<id>, bon-cancel-<id>.
class RentalNoteDetail : public Gtk::Box {
 public:
  static constexpr const char* kKey = "bon-detail";

  RentalNoteDetail(fw::ProviderContainer& container, std::string noteId, std::string rangeKey);

 private:
  void build();
  void addNote(const RentalNote& note, const RentalPlant& plant, bool maySchedule);
  void closeEnclosing();

  static fw::Task<void> act(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                            std::string noteId, std::string rangeKey, std::optional<std::string> cancelReason);
  static fw::Task<void> askCancel(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                  std::string noteId, std::string rangeKey);
  static fw::Task<void> output(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                               RentalNote note, RentalPlant plant, bool share);

  fw::ProviderContainer& container_;
  std::string noteId_;
  std::string rangeKey_;
  std::string language_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// The detail in a modal sheet over the window of `context`; completes when it closes.
fw::Task<void> showRentalNoteDetail(Gtk::Widget& context, fw::ProviderContainer& container, std::string noteId,
                                    std::string rangeKey);

// Whether a typed cancellation reason is sent: longer than two characters once trimmed.
bool rentalCancelReasonOk(const std::string& reason);

}  // namespace app
