// The production board's actions: each runs behind the busy flag and reloads the day
// that is chosen when it ends.
#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <ui/alert_dialog.h>
#include <ui/dropdown.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <memory>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/day_time_dialogs.h"
#include "components/failure_text.h"
#include "components/modal_closed.h"
#include "components/sheet_parts.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_api.h"
#include "data/production/production_format.h"
#include "data/production/production_providers.h"
#include "data/provider_future.h"
#include "features/concrete/order_create_sheet.h"
#include "features/production/divert_sheet.h"
#include "features/production/production_board_screen.h"
#include "features/production/quick_bl_sheet.h"

namespace app {

namespace {

// Runs the changes a user makes from the board as coroutines that can still be waiting long after
// the click. Approving, splitting and the quick trip go through runAction, which holds the busy
// flag, turns a failure into a snack bar and reloads the day after a success; divertTrip holds the
// flag itself because it has to read the failure. The board may be gone at each resumption, so
// later needs are copied beforehand and `self` is touched after a wait only behind a test of
// `alive`. The provider container is used beyond that point and has to outlive the board.
constexpr const char* kLogPrefix = "production board: ";

// The window's snack bars while the window lives, whatever becomes of the board.
struct Messenger {
  fw::ui::WindowHost* host = nullptr;
  fw::LifetimeToken alive;

  // Has to be made while the widget still sits in its window, so before a coroutine's wait.
  // `alive` is the window's token, not the board's, which lets a message appear after the board
  // has closed. Without a window `host` stays null and show() does nothing.
  explicit Messenger(Gtk::Widget& widget) : host(fw::ui::WindowHost::of(widget)) {
    if (host) alive = host->lifetimeToken();
  }
  void show(const std::string& text) const {
    if (host && alive) host->snackBars().showMessage(text);
  }
};

// Takes minutes since midnight: 450 splits into 450 / 60 = 7 and 450 % 60 = 30, shown as 07:30.
std::string hourMinute(int minutes) { return padTwo(minutes / 60) + ":" + padTwo(minutes % 60); }

// Sends the diversion, with the over-allocation accepted `anyway`; gives its failure, or
// none once it went through.
fw::Task<std::exception_ptr> send(std::shared_ptr<ProductionApi> api, std::string tripId, DivertAnswer answer,
                                  bool anyway) {
  // The failure is handed back as a value because C++ allows no co_await inside a catch handler,
  // and divertTrip has to wait for a dialog and perhaps a second request after a failed first one.
  std::exception_ptr failure;
  try {
    fw::Task<std::optional<fw::Json>> sending =
        api->divert(std::move(tripId), answer.toRequestId, answer.reason, answer.kept, anyway);
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  co_return failure;
}

// The split dialog's choices as they stand.
struct SplitChoice {
  // Shared by the dialog's handlers and the waiting coroutine. `minutes` counts from midnight (7 *
  // 60 + 30 = 450), and splitOrder replaces it with the order's own start before the dialog is
  // built.
  double capacity = 10;
  std::int64_t interval = 25;
  int minutes = 7 * 60 + 30;
};

}  // namespace

// Takes a function rather than a running task, so the request is created only once the busy flag
// is set. A failure ends here: it is logged and shown but not passed on, so a caller that needs to
// know how far its action got must carry that out itself, as quickBl does with `created`.
fw::Task<void> ProductionBoardScreen::runAction(ProductionBoardScreen* self, fw::LifetimeToken alive,
                                                std::function<fw::Task<void>()> action) {
  fw::ProviderContainer& container = self->container_;
  const Messenger messenger(*self);
  const std::string failedText = tr("prodActionFailed", container.read(localeProvider));
  // Kept for the case that the board is gone when the action ends, when `self->date_` can no
  // longer be read.
  const std::string startDay = self->date_;
  self->setBusy(true);
  bool done = false;
  try {
    fw::Task<void> running = action();
    co_await std::move(running);
    done = true;
  } catch (...) {
    fw::debugLog(kLogPrefix, "an action failed");
  }
  // A success reloads the day on screen now, which may differ from the day the action began on if
  // the user moved on meanwhile. A failure shows the text and leaves the loaded day as it is.
  if (done)
    container.invalidate(productionDayProvider(alive ? self->date_ : startDay));
  else
    messenger.show(failedText);
  if (alive) self->setBusy(false);
}

void ProductionBoardScreen::approveOrder(const BoardOrder& order) {
  std::shared_ptr<ProductionApi> api = container_.read(productionApiProvider);
  const std::string id = order.id;
  // The closure holds its own share of the api and a copy of the id, so it needs neither the board
  // nor the `order` reference once this method has returned.
  fw::spawn(runAction(this, lifetime_.token(), [api, id] { return api->approve(id); }), kLogPrefix);
}

fw::Task<void> ProductionBoardScreen::divertTrip(ProductionBoardScreen* self, fw::LifetimeToken alive, BoardTrip trip,
                                                 ProductionDay day) {
  fw::ProviderContainer& container = self->container_;
  fw::Task<std::optional<DivertAnswer>> asking = showDivertSheet(*self, container, trip, day.orders);
  const std::optional<DivertAnswer> answer = co_await std::move(asking);
  // Leaves before the busy flag is set, so a dismissed sheet has nothing to undo.
  if (!answer || !alive) co_return;
  const Messenger messenger(*self);
  const std::string language = container.read(localeProvider);
  std::shared_ptr<ProductionApi> api = container.read(productionApiProvider);
  // The sheet answers with an order's id, while the success message names its request number.
  // `target` stays empty if the id matches none of the day's orders.
  std::string target;
  for (const BoardOrder& order : day.orders)
    if (order.id == answer->toRequestId) target = order.requestNumber;
  const std::string startDay = self->date_;
  self->setBusy(true);

  bool declined = false;
  // The first attempt never accepts an over-allocation. runAction would swallow the refusal that
  // decides whether the user is asked, hence the separate send().
  fw::Task<std::exception_ptr> sending = send(api, trip.id, *answer, false);
  std::exception_ptr failure = co_await std::move(sending);
  // Only a refusal that can be overridden leads to the question, and only while the board lives;
  // otherwise the failure goes straight to the message below.
  if (failure && divertRefusal(failure).overrideable && alive) {
    const DivertRefusal refusal = divertRefusal(failure);
    std::string response;
    if (messenger.host) {
      fw::ui::AlertDialog& dialog =
          messenger.host->openDialog("div-over", tr("divOverAllocated", language), refusal.message.value_or(""));
      dialog.addButton("div-over-no", tr("prodCancel", language));
      dialog.addButton("div-over-yes", tr("divSendAnyway", language), fw::ui::ActionButton::Kind::filled);
      fw::Task<std::any> closing = modalClosed(dialog);
      const std::any closed = co_await std::move(closing);
      if (const auto* said = std::any_cast<std::string>(&closed)) response = *said;
    }
    // Any other outcome counts as declining, including a dialog closed without a button's answer
    // and a missing window, since `response` is then still empty or different.
    if (response == "div-over-yes") {
      fw::Task<std::exception_ptr> resending = send(api, trip.id, *answer, true);
      // Overwrites the first refusal, so the code below reports the outcome of the last attempt,
      // whichever that was.
      failure = co_await std::move(resending);
    } else {
      declined = true;
    }
  }
  if (!declined) {
    if (!failure) {
      messenger.show(filledText("divDone", language, {{"order", target}}));
    } else {
      fw::debugLog(kLogPrefix, "the diversion failed");
      const DivertRefusal refusal = divertRefusal(failure);
      // An answer over HTTP may carry its own explanation, which is preferred to the general text;
      // other failures get their wording from failureText.
      if (refusal.http)
        messenger.show(refusal.message.value_or(tr("prodActionFailed", language)));
      else
        messenger.show(failureText(language, failure, "prodActionFailed"));
    }
  }
  // Runs after a success, a failure and a declined question alike, unlike runAction, which reloads
  // after a success only.
  container.invalidate(productionDayProvider(alive ? self->date_ : startDay));
  if (alive) self->setBusy(false);
}

fw::Task<void> ProductionBoardScreen::splitOrder(ProductionBoardScreen* self, fw::LifetimeToken alive, BoardOrder order,
                                                 std::string zone) {
  fw::ProviderContainer& container = self->container_;
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) {
    fw::debugLog(kLogPrefix, "no window to ask for the split in");
    co_return;
  }
  const std::string language = container.read(localeProvider);
  auto choice = std::make_shared<SplitChoice>();
  choice->minutes = splitStartMinutes(order, zone);

  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto& capacity = *Gtk::make_managed<fw::ui::Dropdown>("prod-split-capacity", tr("prodCapacity", language));
  for (double option : kSplitCapacities)
    capacity.addOption(shortDecimal(option), formatQuantity(option, "m³", language, 1));
  capacity.setSelected(shortDecimal(choice->capacity));
  auto& firstRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  firstRow.pack_start(*sheetText(tr("prodFirstTruck", language)), Gtk::PACK_EXPAND_WIDGET);
  auto& first = *Gtk::make_managed<Gtk::Button>(isolateLeftToRight(hourMinute(choice->minutes)));
  first.set_name("prod-split-first");
  firstRow.pack_end(first, Gtk::PACK_SHRINK);
  auto& cadence = *Gtk::make_managed<fw::ui::Dropdown>("prod-split-cadence", tr("prodCadence", language));
  for (std::int64_t option : kSplitIntervals)
    cadence.addOption(std::to_string(option), formatDuration(option, language));
  cadence.setSelected(std::to_string(choice->interval));
  auto& preview = *sheetText("", "font-weight: 700;");
  preview.set_name("prod-split-preview");
  // Captures the two widgets by reference and the choice by shared pointer. The widgets are
  // managed and belong to the dialog's content, so this must not be called once that content is
  // destroyed.
  auto refresh = [choice, &preview, &first, order, language] {
    preview.set_text(splitPreview(splitPlan(order.requestedVolumeM3, order.plannedM3, choice->capacity),
                                  choice->capacity, language));
    first.set_label(isolateLeftToRight(hourMinute(choice->minutes)));
  };
  // The dropdown deals in texts, so the number is found again by formatting the same options and
  // comparing. Parsing the text is avoided, and a selection that matches no option leaves the
  // choice unchanged.
  capacity.signalChanged().connect([choice, &capacity, refresh] {
    for (double option : kSplitCapacities)
      if (shortDecimal(option) == capacity.selected()) choice->capacity = option;
    refresh();
  });
  cadence.signalChanged().connect([choice, &cadence, refresh] {
    for (std::int64_t option : kSplitIntervals)
      if (std::to_string(option) == cadence.selected()) choice->interval = option;
    refresh();
  });
  first.signal_clicked().connect([host, choice, refresh, language] {
    auto& picker = *Gtk::make_managed<TimeOfDayDialog>(language, tr("prodFirstTruck", language), choice->minutes / 60,
                                                       choice->minutes % 60);
    picker.set_name("prod-split-time");
    picker.signalClosed().connect([choice, refresh](const std::any& closed) {
      // The pointer form of any_cast gives null for another type instead of throwing, so closing
      // the picker without a time keeps the earlier one.
      if (const auto* minutes = std::any_cast<int>(&closed)) {
        choice->minutes = *minutes;
        refresh();
      }
    });
    host->openModal(picker);
  });
  refresh();
  content.pack_start(capacity, Gtk::PACK_SHRINK);
  content.pack_start(firstRow, Gtk::PACK_SHRINK);
  content.pack_start(cadence, Gtk::PACK_SHRINK);
  content.pack_start(preview, Gtk::PACK_SHRINK);
  content.show_all();

  fw::ui::AlertDialog& dialog = host->openDialog("prod-split-dialog", tr("prodSplit", language), "");
  dialog.setContent(scrollingSheet(content));
  dialog.addButton("prod-split-cancel", tr("mediaSkip", language));
  dialog.addButton("prod-split-generate", tr("prodGenerate", language), fw::ui::ActionButton::Kind::filled);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any closed = co_await std::move(closing);
  const auto* response = std::any_cast<std::string>(&closed);
  // `alive` is tested before `self->date_` is read below. The split is therefore planned for the
  // day chosen when the dialog closes, not when it opened.
  if (!alive || !response || *response != "prod-split-generate") co_return;
  const SplitChoice chosen = *choice;
  const Glib::DateTime firstAt = splitFirstAt(self->date_, chosen.minutes, zone);
  std::shared_ptr<ProductionApi> api = container.read(productionApiProvider);
  const std::string id = order.id;
  fw::Task<void> acting = runAction(
      self, alive, [api, id, firstAt, chosen] { return api->split(id, firstAt, chosen.interval, chosen.capacity); });
  co_await std::move(acting);
}

namespace {

// Adds the trip through the concrete repository and, for an operator, moves it to loading
// through the same repository (queued behind its create when the create was queued).
// `created` takes the new trip's id as soon as there is one.
fw::Task<void> addQuickTrip(std::shared_ptr<ConcreteRepository> repository, std::string orderId, QuickBlAnswer answer,
                            bool canOperate, std::shared_ptr<std::string> created) {
  TripDraft draft;
  draft.plannedVolumeM3 = answer.volumeM3;
  draft.vehicleId = answer.vehicleId;
  draft.driverId = answer.driverId;
  draft.scheduledAt = Glib::DateTime::create_now_utc();
  fw::Task<TripWriteResult> adding = repository->addTrip(std::move(orderId), std::move(draft));
  const TripWriteResult added = co_await std::move(adding);
  *created = added.trip.id;
  // The id is already stored at this point, so it reaches the caller even if the move below
  // throws. An empty id leaves nothing to move.
  if (!canOperate || created->empty()) co_return;
  fw::Task<TripWriteResult> moving = repository->moveTrip(*created, "loading", std::nullopt);
  co_await std::move(moving);
}

}  // namespace

fw::Task<void> ProductionBoardScreen::quickBl(ProductionBoardScreen* self, fw::LifetimeToken alive, BoardOrder order,
                                              bool canOperate) {
  fw::ProviderContainer& container = self->container_;
  fw::Task<std::optional<QuickBlAnswer>> asking = showQuickBlSheet(*self, container, order, self->date_, canOperate);
  const std::optional<QuickBlAnswer> answer = co_await std::move(asking);
  if (!answer || !alive) co_return;
  std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
  // runAction returns no result, so the new trip's id comes back through this shared string.
  auto created = std::make_shared<std::string>();
  const std::string orderId = order.id;
  const QuickBlAnswer answered = *answer;
  fw::Task<void> acting = runAction(self, alive, [repository, orderId, answered, canOperate, created] {
    return addQuickTrip(repository, orderId, answered, canOperate, created);
  });
  co_await std::move(acting);
  // Tests the id rather than success: if the trip was added but its move to loading failed, the
  // note still opens after the failure message. If adding failed, the string is empty and nothing
  // opens.
  if (canOperate && !created->empty() && alive) self->openNote(*created);
}

fw::Task<void> ProductionBoardScreen::newOrder(ProductionBoardScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer& container = self->container_;
  const std::optional<std::string> orgId = container.read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) co_return;
  const std::string startDay = self->date_;
  const Messenger messenger(*self);
  try {
    fw::Task<bool> sheet = showOrderCreateSheet(*self, container, *orgId, startDay);
    co_await std::move(sheet);
  } catch (...) {
    fw::debugLog(kLogPrefix, "the order sheet failed");
    messenger.show(tr("prodActionFailed", container.read(localeProvider)));
  }
  // The sheet's answer is not looked at, so the day and its month are reloaded even after a
  // cancelled or failed sheet. The calendar's key is the first seven characters: "2025-03-14"
  // gives "2025-03".
  const std::string day = alive ? self->date_ : startDay;
  container.invalidate(productionDayProvider(day));
  container.invalidate(productionCalendarProvider(day.substr(0, 7)));
}

fw::Task<void> ProductionBoardScreen::awaitPulled(ProductionBoardScreen* self, fw::LifetimeToken alive,
                                                  std::string day) {
  fw::ProviderContainer& container = self->container_;
  // Invalidated before the wait, so that the wait is for the new load and not for the answer
  // already held.
  container.invalidate(productionDayProvider(day));
  try {
    fw::Task<ProductionDay> settled = awaitSettled(container, productionDayProvider(day), alive.cancellable());
    co_await std::move(settled);
  } catch (...) {
    // The board shows a failed day through the provider's state.
    fw::debugLog(kLogPrefix, "the pulled day did not load");
  }
  // Reached after a load that failed as well, so the pull spinner goes away in both cases; the
  // rebuild is what removes it.
  if (!alive) co_return;
  self->refreshing_ = false;
  self->ref_.rebuild();
}

}  // namespace app
