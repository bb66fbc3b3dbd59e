/*
 * Shows the tracking notice as a modal layer and gives its answer as a task. A shared completer
 * links the two: the layer's close signal or its destruction completes it, whichever comes first,
 * and waitClosed() resumes with the value. consentContextFor() wraps this for the consent steps,
 * guarding it with the screen's lifetime token.
 */
#include "features/privacy/show_tracking_notice.h"

#include <async/completer.h>
#include <state/provider_container.h>
#include <ui/window_host.h>

#include <any>
#include <memory>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "features/privacy/tracking_notice_layer.h"

namespace app {

namespace {

constexpr char kClosedNotice[] = "app-tracking-notice-closed";

using Closed = fw::Completer<std::optional<bool>>;

// Both ways of ending can occur for one layer, so the later one must find nothing to do.
void completeOnce(Closed& closed, std::optional<bool> answer) {
  if (!closed.isCompleted()) closed.complete(answer);
}

// The page may go with its window before it closes: nobody then waits for ever.
void completeWhenDestroyed(Gtk::Widget& layer, const Closed& closed) {
  auto notice = std::make_unique<Closed>(closed);
  // The layer owns this heap copy through its object data, and GLib runs the function when that
  // data is released.
  g_object_set_data_full(G_OBJECT(layer.gobj()), kClosedNotice, notice.release(), [](gpointer data) {
    std::unique_ptr<Closed> owned(static_cast<Closed*>(data));
    completeOnce(*owned, std::nullopt);
  });
}

fw::Task<std::optional<bool>> waitClosed(Closed closed) { co_return co_await closed.wait(); }

fw::Task<std::optional<bool>> noAnswer() { co_return std::nullopt; }

}  // namespace

fw::Task<std::optional<bool>> showTrackingNotice(Gtk::Widget& context, const std::string& language,
                                                 const TrackingNotice& notice) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("the notice page needs a widget inside a window host");
  auto* layer = Gtk::make_managed<TrackingNoticeLayer>(notice, language);
  Closed closed;
  layer->signalClosed().connect([closed](const std::any& value) mutable {
    // A close value that is not a bool gives null here and so counts as no answer.
    const auto* answer = std::any_cast<bool>(&value);
    completeOnce(closed, answer ? std::optional<bool>(*answer) : std::nullopt);
  });
  completeWhenDestroyed(*layer, closed);
  host->openModal(*layer);
  return waitClosed(std::move(closed));
}

ConsentContext consentContextFor(Gtk::Widget& widget, fw::ProviderContainer& container, fw::LifetimeToken alive) {
  ConsentContext context;
  context.container = &container;
  context.alive = alive;
  Gtk::Widget* asking = &widget;
  fw::ProviderContainer* root = &container;
  context.showPage = [asking, root, alive](TrackingNotice notice) {
    // Checked before asking is touched, since the raw pointer dangles once the screen is gone.
    if (!alive) return noAnswer();
    return showTrackingNotice(*asking, root->read(localeProvider), notice);
  };
  context.showMessage = [asking, alive](std::string message) {
    if (!alive) return;
    if (auto* host = fw::ui::WindowHost::of(*asking)) host->snackBars().showMessage(message);
  };
  return context;
}

}  // namespace app
