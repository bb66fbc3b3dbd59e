/*
 * Helpers that supply screens share: a note dialog run as a coroutine, a snack bar message, the
 * way out of a flow and a permission check. The dialog's handlers write into the suspended
 * coroutine's locals, and the answer is returned once the dialog has closed.
 */
#include "components/supply/supply_actions.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <router/router.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "data/orgs/org_providers.h"

namespace app::supply {

namespace {

constexpr char kConfirm[] = "confirm";

// The strings are taken by value, so the coroutine frame owns them across the suspension. The
// context serves only to find the window host, before the wait.
fw::Task<std::optional<std::string>> ask(Gtk::Widget* context, std::string language, std::string confirmLabel,
                                         bool required, std::string title) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) throw std::logic_error("askNote: the opening widget is not inside a window host");
  fw::ui::AlertDialog& dialog =
      host->openDialog("supply-note", title, tr(required ? "supNoteRequired" : "supNoteOptional", language));
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  auto& field = *Gtk::make_managed<Gtk::TextView>();
  field.set_name("supply-note-field");
  field.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Two lines at least, five before it scrolls.
  scroller.set_min_content_height(44);
  scroller.set_max_content_height(110);
  scroller.set_propagate_natural_height(true);
  scroller.set_shadow_type(Gtk::SHADOW_IN);
  scroller.add(field);
  scroller.show_all();
  dialog.setContent(scroller);
  dialog.addButton("cancel", tr("supCancel", language));
  fw::ui::ActionButton& confirm = dialog.addButton(kConfirm, confirmLabel, fw::ui::ActionButton::Kind::filled);
  // A raw pointer, since a counted reference held by the buffer's own handler would keep the
  // buffer alive for good.
  Gtk::TextBuffer* buffer = field.get_buffer().get();
  const auto refresh = [&confirm, buffer, required] {
    confirm.set_sensitive(!required || !fw::trimmedText(buffer->get_text().raw()).empty());
  };
  // Run once by hand, because the empty buffer has not signalled yet and a required note must
  // start with the button disabled.
  refresh();
  // The buffer goes with the dialog, and the handler with it.
  buffer->signal_changed().connect(refresh);
  std::optional<std::string> note;
  // Capturing `note` by reference works because it lives in the coroutine frame, which waits below
  // for the dialog to close. Confirming an empty optional note gives an empty string, while any
  // other response leaves no value, so callers can tell the two apart.
  dialog.signalResponse().connect([&note, buffer](const std::string& response) {
    if (response == kConfirm) note = fw::trimmedText(buffer->get_text().raw());
  });
  dialog.focusPanel();
  // Comes after focusPanel(), so that the field ends up with the focus and typing can start at
  // once.
  field.grab_focus();
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return note;
}

}  // namespace

fw::Task<std::optional<std::string>> askNote(Gtk::Widget& context, std::string language, std::string confirmLabel,
                                             bool required, std::string title) {
  return ask(&context, std::move(language), std::move(confirmLabel), required, std::move(title));
}

void showSupplySnack(Gtk::Widget& context, const std::string& message, bool error) {
  auto* host = fw::ui::WindowHost::of(context);
  // Unlike askNote(), a missing host is tolerated here: the message is simply dropped.
  if (!host) return;
  fw::ui::SnackBarHost& bar = host->snackBars();
  bar.dismiss();
  if (error)
    bar.showErrorMessage(message);
  else
    bar.showMessage(message);
}

void leaveTo(fw::Router& router, std::string_view path) {
  if (router.canPop())
    router.pop();
  else
    router.go(path);
}

// Stops at the first permission held, so later ones are not watched in that build. With two listed
// and the first held, losing it rebuilds the screen, which then asks for the second. An empty list
// gives false.
bool holdsAny(fw::Ref& ref, std::initializer_list<std::string_view> permissions) {
  for (std::string_view permission : permissions)
    if (ref.watch(hasOrgPermissionProvider(std::string(permission)))) return true;
  return false;
}

}  // namespace app::supply
