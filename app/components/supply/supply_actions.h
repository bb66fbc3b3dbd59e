#pragma once

#include <async/task.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Gtk {
class Widget;
}

namespace fw {
class Ref;
class Router;
}  // namespace fw

namespace app::supply {

// Asks for a note in a dialog over the window of `context`: one field of two to five lines
// labelled "Note (required)" or "Note (optional)", "Cancel" and the confirm button, which
// a required note keeps disabled while the trimmed text is empty. Gives the trimmed note,
// or none when cancelled, dismissed or gone with its window. Throws std::logic_error when
// `context` is in no window host. Widget names: supply-note, supply-note-field, and the
// buttons "cancel" and "confirm".
fw::Task<std::optional<std::string>> askNote(Gtk::Widget& context, std::string language, std::string confirmLabel,
                                             bool required, std::string title);

// Replaces whatever the window's snack bar shows with `message`, on red #DC3545 for an
// error. Nothing happens outside a window host.
void showSupplySnack(Gtk::Widget& context, const std::string& message, bool error = false);

// Leaves a finished flow: back to the screen below when there is one, else to `path`.
void leaveTo(fw::Router& router, std::string_view path);

// Whether the user holds one of `permissions` in the organisation in force, each watched,
// so that the asking screen rebuilds when one of them changes.
bool holdsAny(fw::Ref& ref, std::initializer_list<std::string_view> permissions);

}  // namespace app::supply
