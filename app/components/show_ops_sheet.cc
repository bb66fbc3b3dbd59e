/*
 * Opens a styled bottom sheet and turns its closing into a task. The closed signal and the sheet's
 * destruction share one completer: whichever comes first completes it, and the other then does
 * nothing.
 */
#include "components/show_ops_sheet.h"

#include <async/completer.h>
#include <gtkmm/bin.h>
#include <gtkmm/box.h>
#include <ui/window_host.h>

#include <memory>
#include <stdexcept>
#include <utility>

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "components/theme/ops_dark.h"

namespace app {

namespace {

constexpr char kClosedNotice[] = "app-ops-sheet-closed";

// Takes the completer by value, so the coroutine's frame keeps it for as long as somebody waits.
fw::Task<std::any> waitClosed(fw::Completer<std::any> closed) { co_return co_await closed.wait(); }

void completeOnce(fw::Completer<std::any>& closed, std::any value) {
  if (!closed.isCompleted()) closed.complete(std::move(value));
}

// Completes `closed` with no value when the sheet goes without having been closed (its
// window went first), so that nobody waits for ever.
void completeWhenDestroyed(fw::ui::BottomSheet& sheet, const fw::Completer<std::any>& closed) {
  auto notice = std::make_unique<fw::Completer<std::any>>(closed);
  // The sheet's GObject owns the heap copy from here on; the callback completes it if need be and
  // frees it.
  g_object_set_data_full(G_OBJECT(sheet.gobj()), kClosedNotice, notice.release(), [](gpointer data) {
    std::unique_ptr<fw::Completer<std::any>> owned(static_cast<fw::Completer<std::any>*>(data));
    completeOnce(*owned, std::any());
  });
}

}  // namespace

// Not a coroutine itself, so the sheet opens, or the exception is thrown, at the call and not when
// the task is awaited.
fw::Task<std::any> showOpsSheet(Gtk::Widget& context, Gtk::Widget& content) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) {
    Gtk::Box sink;  // takes the managed content and drops it on leaving
    sink.add(content);
    throw std::logic_error("showOpsSheet: the opening widget is not inside a window host");
  }
  fw::ui::BottomSheet& sheet = host->openSheet(content);
  opsDark(sheet);
  // The reference cast throws std::bad_cast if the panel is not a Gtk::Bin.
  if (auto* body = dynamic_cast<Gtk::Bin&>(sheet.panel()).get_child())
    applyFixedStyle(*body, "* { background-color: " + OpsPalette::sheet.css() + "; }");
  fw::Completer<std::any> closed;
  sheet.signalClosed().connect([closed](const std::any& value) mutable { completeOnce(closed, value); });
  completeWhenDestroyed(sheet, closed);
  return waitClosed(std::move(closed));
}

}  // namespace app
