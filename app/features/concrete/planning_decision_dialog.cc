/*
 * Asks for a decision on one order in a modal layer and gives it back as a value. decide opens the
 * dialog and waits for it to close; approve and the decline button close it with a
 * PlanningDecision, Back closes it with nothing, and the type of the closing value tells decide
 * which it was. The chosen time lives in time_ rather than in its row: pickTime writes it,
 * showTime displays it and approve reads it.
 */
#include "features/concrete/planning_decision_dialog.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/time_picker.h>
#include <ui/window_host.h>

#include <any>
#include <utility>

#include "components/day_picker_texts.h"
#include "components/modal_closed.h"
#include "features/concrete/order_sheet_state.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/ops_dark.h"
#include "base/time/org_time.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "planning decision: ";

// The context serves only to find the window before the wait, but the container is kept by the
// dialog and must last until it closes. The order is taken by value, so it lives in the
// coroutine's frame.
fw::Task<std::optional<PlanningDecision>> decide(Gtk::Widget* context, fw::ProviderContainer* container,
                                                 ConcreteOrder order) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) {
    fw::debugLog(kLogPrefix, "the dialog was asked for outside a window");
    co_return std::nullopt;
  }
  // A managed widget belongs to the container it is added to, not to this coroutine, so the answer
  // is taken from the closing value and the dialog is not touched after the wait.
  auto& dialog = *Gtk::make_managed<PlanningDecisionDialog>(*container, order);
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null for an empty or differently typed value instead of
  // throwing, so closing without a decision falls through to none.
  if (const auto* decision = std::any_cast<PlanningDecision>(&answer)) co_return *decision;
  co_return std::nullopt;
}

}  // namespace

// Members are initialised in the order the class declares them. container_ and language_ stand
// before the widgets there and must stay so, since the widgets' texts are translated with
// language_.
PlanningDecisionDialog::PlanningDecisionDialog(fw::ProviderContainer& container, const ConcreteOrder& order)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      container_(container),
      language_(container.read(localeProvider)),
      title_(tr("planDecisionTitle", language_)),
      hint_(tr("planDecisionHint", language_)),
      date_("plan-approval-date", tr("planApprovalDate", language_), tr("planPickConfirm", language_), ""),
      timeRow_("plan-approval-time", tr("planApprovalTime", language_)),
      reason_("plan-decline-reason", tr("planDeclineReason", language_)),
      back_(tr("planBack", language_), fw::ui::ActionButton::Kind::text),
      decline_(tr("planDecline", language_), fw::ui::ActionButton::Kind::outlined),
      approve_(tr("planApprove", language_), fw::ui::ActionButton::Kind::filled) {
  set_name("plan-decision-dialog");
  const std::string zone = container.read(orgTimezoneProvider);
  const PlanningDecisionStart start = planningDecisionStart(order, zone, planLocalToday());
  // May be empty, in which case the row shows the unset text and approving sends no time.
  time_ = start.time;
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  hint_.set_xalign(0.0f);
  hint_.set_line_wrap(true);
  hint_.set_max_width_chars(48);
  date_.setDate(planGlibDate(start.date));
  const auto [first, last] = planPickableDays();
  date_.setTexts(dayPickerTexts(language_));
  date_.setRange(first, last);
  timeRow_.setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clock));
  timeRow_.signalActivated().connect([this] { fw::spawn(pickTime(this), kLogPrefix); });
  rows_.append(timeRow_);
  reason_.setMaxLength(kDeclineReasonMax);
  // Keeps the button in step with the typed reason, on the same raw text that is handed to
  // declinePlanning on a click.
  reason_.signalChanged().connect([this] { decline_.set_sensitive(mayDecline(reason_.text().raw())); });
  back_.set_name("plan-back");
  decline_.set_name("plan-decline");
  approve_.set_name("plan-approve");
  // The reason starts empty and its change signal has not fired yet, so the button has to be
  // switched off by hand.
  decline_.set_sensitive(false);
  back_.signal_clicked().connect([this] { close(); });
  decline_.signal_clicked().connect([this] {
    // When declinePlanning gives no decision, the dialog stays open with what was typed.
    if (std::optional<PlanningDecision> decision = declinePlanning(reason_.text().raw()))
      close(std::any(std::move(*decision)));
  });
  approve_.signal_clicked().connect([this] { approve(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(back_, Gtk::PACK_SHRINK);
  actions_.pack_start(decline_, Gtk::PACK_SHRINK);
  actions_.pack_start(approve_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&title_, &hint_, &date_, &rows_, &reason_, &actions_})
    body().pack_start(*part, Gtk::PACK_SHRINK);
  showTime();
  opsDark(*this);
  show_all_children();
  focusPanel();
}

// Has to be called after each change of time_, since the row does not follow it by itself.
void PlanningDecisionDialog::showTime() {
  timeRow_.setSubtitle(time_ ? fw::ui::TimePicker::text({time_->hour, time_->minute})
                             : tr("planApprovalTimeUnset", language_));
}

// Static, with a lifetime token, because the dialog may be destroyed while the time picker is
// open. After the wait, self may be used only once the token has been checked.
fw::Task<void> PlanningDecisionDialog::pickTime(PlanningDecisionDialog* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  // The default 8:00 only sets where the picker opens. time_ is left alone, so dismissing the
  // picker keeps an unset time unset.
  const WallTime shown = self->time_.value_or(kPlanDefaultStart);
  auto& picker = *Gtk::make_managed<fw::ui::TimePicker>(
      "plan-approval-time-picker", tr("planApprovalTime", self->language_), fw::ui::TimeOfDay{shown.hour, shown.minute},
      tr("planBack", self->language_), tr("planPickConfirm", self->language_));
  opsDark(picker);
  host->openModal(picker);
  fw::Task<std::any> closing = modalClosed(picker);
  const std::any answer = co_await std::move(closing);
  const auto* picked = std::any_cast<fw::ui::TimeOfDay>(&answer);
  // The order of the tests matters: closed() reads the dialog, so alive has to be checked first. A
  // picker that was dismissed gives no time, and a dialog already closed takes none.
  if (!picked || !alive || self->closed()) co_return;
  self->time_ = WallTime{picked->hour, picked->minute};
  self->showTime();
}

void PlanningDecisionDialog::approve() {
  // Read at the click rather than kept from the constructor, so the decision uses the zone the
  // provider holds now.
  const std::string zone = container_.read(orgTimezoneProvider);
  const Glib::Date day = date_.date().value_or(Glib::Date());
  close(std::any(acceptPlanning(planChronoDay(day), time_, zone)));
}

fw::Task<std::optional<PlanningDecision>> showPlanningDecisionDialog(Gtk::Widget& context,
                                                                     fw::ProviderContainer& container,
                                                                     ConcreteOrder order) {
  return decide(&context, &container, std::move(order));
}

}  // namespace app
