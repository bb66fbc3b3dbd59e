#pragma once

#include <async/broadcast.h>
#include <glib.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/textbuffer.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/calls/agreement_edit.h"
#include "data/calls/call_agreement.h"
#include "data/sync/one_shot_timers.h"
#include "features/calls/agreement_item_row.h"

namespace fw {
class Router;
}

namespace app {

// Where the review page takes its poll timer and the time it measures its wait on: the
// main loop and the monotonic clock, or a clock that a test moves by hand.
struct AgreementWaitClock {
  OneShotTimers timers = mainLoopTimers();
  std::function<std::int64_t()> nowMs = [] { return g_get_monotonic_time() / 1000; };
};

// "/calls/:id/agreement": the review of the agreement that the server prepares after a
// recorded customer call. While the server answers "not ready" it waits, asking again one
// poll interval after each answer; once the wait limit has passed since the page was set
// up (measured on the monotonic clock) it lets the user write the agreement by hand. A
// draft is edited (both summaries and the agreed points) and confirmed or skipped; any
// other status is shown read-only. The page leaves after a confirmation or a skip.
// Leaving it stops the polling and confirms or skips nothing.
// Widget names: agr-screen, agr-bar, agr-waiting, agr-preparing, agr-preparing-hint,
// agr-failed, agr-retry, agr-status-card, agr-status-icon, agr-status-title,
// agr-status-subtitle, agr-manual-card, agr-from-ai, agr-summary-fr, agr-summary-ar,
// agr-item-<position> with agr-item-<position>-type-combo, -remove, -text-entry,
// -value-entry; agr-add-item, agr-actions, agr-skip, agr-confirm; the skip question
// agr-skip-dialog with agr-skip-cancel and agr-skip-yes; and those of AgreementItemsView.
class CallAgreementScreen : public Gtk::Box {
 public:
  static constexpr int kSummaryLimit = 4000;
  static constexpr int kItemTextLimit = 500;
  static constexpr int kItemValueLimit = 200;

  // The container and the router must outlive the screen. `id`: the call whose agreement
  // is reviewed.
  CallAgreementScreen(fw::ProviderContainer& container, fw::Router& router, std::string id,
                      std::chrono::milliseconds pollInterval, std::chrono::milliseconds waitLimit,
                      AgreementWaitClock clock = {});
  ~CallAgreementScreen() override;

  // What a confirmation sends: the fields' texts and the rows in order, as typed.
  AgreementEdit edit() const;
  bool editable() const;

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void load();
  static fw::Task<void> loading(CallAgreementScreen* self);
  void fill(const CallAgreement& agreement);
  void build();
  Gtk::Widget& waitingView(const std::string& language);
  Gtk::Widget& failedView(const std::string& language);
  Gtk::Widget& readOnlyView(const CallAgreement& agreement, const std::string& language);
  Gtk::Widget& editorView(const std::string& language);
  Gtk::Widget& summaryField(const char* name, const std::string& label, const Glib::RefPtr<Gtk::TextBuffer>& buffer,
                            bool rightToLeft);
  Gtk::Widget& itemEditor(const std::shared_ptr<AgreementItemRow>& row, int position, const std::string& language);
  Gtk::Widget& padded(Gtk::Widget& content);
  void applyPadding();
  void addRow();
  void removeRow(AgreementItemRow* row);
  void clearRows();
  void refreshActions();
  void setBusy(bool busy);
  void confirm();
  static fw::Task<void> confirming(CallAgreementScreen* self);
  void skip();
  static fw::Task<void> skipping(CallAgreementScreen* self);
  void leave();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const std::string id_;
  const std::chrono::milliseconds pollInterval_;
  const std::chrono::milliseconds waitLimit_;
  AgreementWaitClock clock_;
  const std::int64_t startedMs_;
  fw::ui::AppBar bar_;
  ViewSlot body_;
  Gtk::Box* column_ = nullptr;
  Gtk::Grid actions_;
  fw::ui::ActionButton skip_;
  fw::ui::ActionButton confirm_;
  Glib::RefPtr<Gtk::TextBuffer> summaryFr_ = Gtk::TextBuffer::create();
  Glib::RefPtr<Gtk::TextBuffer> summaryAr_ = Gtk::TextBuffer::create();
  std::vector<sigc::connection> limits_;
  std::vector<std::shared_ptr<AgreementItemRow>> rows_;
  std::optional<CallAgreement> agreement_;
  fw::Subscription pollTimer_;
  bool loading_ = true;
  bool manual_ = false;
  bool failed_ = false;
  bool busy_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
