#include "features/sync/confirm_sign_out.h"

#include <async/completer.h>
#include <gtkmm/widget.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "data/auth/auth_provider.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

constexpr char kDialog[] = "sign-out-pending";
constexpr char kKeep[] = "keep";
constexpr char kSync[] = "sync";

// Completes the answer with "no answer" when the dialog goes without one (its window
// closed): the slot that holds it dies with the dialog.
struct AnswerOnDrop {
  fw::Completer<std::string> answer;
  AnswerOnDrop() = default;
  AnswerOnDrop(const AnswerOnDrop&) = delete;
  AnswerOnDrop& operator=(const AnswerOnDrop&) = delete;
  ~AnswerOnDrop() {
    if (!answer.isCompleted()) answer.complete(std::string());
  }
};

bool shown(Gtk::Widget* screen, const fw::LifetimeToken& alive) { return alive && screen->get_mapped(); }

// The user's answer: "keep", "sync", or empty for cancel and every other way of closing.
fw::Task<std::string> ask(Gtk::Widget* screen, std::int64_t count, std::string language) {
  auto* host = fw::ui::WindowHost::of(*screen);
  if (!host) throw std::logic_error("sign-out dialog: the screen is in no window");
  auto& dialog =
      host->openDialog(kDialog, tr("signOutPendingTitle", language), pluralText("signOutPendingBody", count, language));
  dialog.addButton("cancel", tr("supCancel", language), fw::ui::ActionButton::Kind::text);
  dialog.addButton(kKeep, tr("signOutKeep", language), fw::ui::ActionButton::Kind::outlined);
  dialog.addButton(kSync, tr("signOutSyncNow", language), fw::ui::ActionButton::Kind::filled);
  auto pending = std::make_shared<AnswerOnDrop>();
  const fw::Completer<std::string> answer = pending->answer;
  dialog.signalResponse().connect([pending](const std::string& response) {
    if (!pending->answer.isCompleted()) pending->answer.complete(response);
  });
  auto waiting = answer.wait();
  co_return co_await waiting;
}

// The outbox count as the store has it now: a write whose repository has not announced
// it yet counts too. When the store cannot be read, the engine's last status stands, so
// that a failing store never keeps the user from signing out.
fw::Task<std::int64_t> unsentCount(std::shared_ptr<SyncEngine> engine) {
  try {
    auto refreshing = engine->refreshStatus();
    co_return (co_await std::move(refreshing)).pending;
  } catch (const std::exception& e) {
    fw::debugLog("sign-out guard: ", e.what());
  }
  co_return engine->status().state().pending;
}

fw::Task<bool> sendUntilEmptyOrKept(Gtk::Widget* screen, fw::LifetimeToken alive, fw::ProviderContainer* container,
                                    std::shared_ptr<SyncEngine> engine) {
  auto counting = unsentCount(engine);
  std::int64_t count = co_await std::move(counting);
  while (count > 0) {
    if (!shown(screen, alive)) co_return false;
    auto asking = ask(screen, count, container->read(localeProvider));
    const std::string response = co_await std::move(asking);
    if (response == kKeep) co_return true;
    if (response != kSync) co_return false;
    auto sending = engine->sync(true);
    co_await std::move(sending);
    count = engine->status().state().pending;
  }
  co_return true;
}

fw::Task<void> guard(Gtk::Widget* screen, fw::LifetimeToken alive, fw::ProviderContainer* container) {
  const auto engine = container->read(syncEngineProvider);
  if (engine) {
    auto deciding = sendUntilEmptyOrKept(screen, alive, container, engine);
    const bool proceed = co_await std::move(deciding);
    if (!proceed) co_return;
  }
  auto controller = container->read(authProvider.notifier());
  auto leaving = controller->logout();
  co_await std::move(leaving);
}

}  // namespace

fw::Task<void> confirmSignOut(Gtk::Widget& screen, fw::LifetimeToken screenAlive, fw::ProviderContainer& container) {
  return guard(&screen, std::move(screenAlive), &container);
}

}  // namespace app
