#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/card.h>

#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/profile/staff_paper.h"

namespace fw {
class Router;
}

namespace app {

// One paper waiting for a decision: who sent it, its kind, truck and facts, the picture
// itself for an image (pans and zooms; nothing when it does not load), and the refuse and
// accept buttons, both off while a decision runs. After a sent decision the card stays
// busy until the list has been read again. Widget names: paper-check-<id> (the card),
// paper-check-<id>-person, -kind, -vehicle, -number, -category, -expiry, -image,
// paper-refuse-<id>, paper-accept-<id>; the refusal dialog paper-refuse-dialog with
// paper-refuse-reason (its -entry), cancel, paper-refuse-send.
class PaperCheckCard : public Gtk::Box {
 public:
  // The container must outlive the card.
  PaperCheckCard(fw::ProviderContainer& container, StaffPaper paper);
  ~PaperCheckCard() override;

  const StaffPaper& paper() const { return paper_; }
  bool busy() const { return busy_; }

 private:
  void build();
  void setBusy(bool busy);
  void refuse();
  void accept();
  static fw::Task<void> askReason(PaperCheckCard* self, fw::LifetimeToken alive);
  static fw::Task<void> decide(PaperCheckCard* self, fw::LifetimeToken alive, std::optional<std::string> reason);

  fw::ProviderContainer& container_;
  StaffPaper paper_;
  bool busy_ = false;
  bool asking_ = false;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Label person_;
  Gtk::Label kind_;
  Gtk::Box imageSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  bool imageShown_ = false;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 10};
  fw::ui::ActionButton refuse_;
  fw::ui::ActionButton accept_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// The staff review of the papers members sent, at "/more/papers": one card per waiting
// paper in the server's order, "Nothing to check." without any. Widget names:
// papers-review, papers-review-bar, papers-review-list, papers-check-none, and the cards'.
class PapersReviewScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  PapersReviewScreen(fw::ProviderContainer& container, fw::Router& router);
  ~PapersReviewScreen() override;

 private:
  void build();
  void showPapers(const std::vector<StaffPaper>& papers, const std::string& language);

  fw::ProviderContainer& container_;
  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroller_;
  ViewSlot body_;
  std::optional<std::vector<StaffPaper>> shown_;
  fw::WidgetRef ref_;
};

}  // namespace app
