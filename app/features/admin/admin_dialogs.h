#pragma once

#include <async/task.h>
#include <gtkmm/widget.h>

#include <any>
#include <exception>
#include <string>

namespace fw::ui {
class SnackBarHost;
}

// The small modal steps that the administration sheets share.
namespace app::admin_dialogs {

// Asks `message` in a dialog of the window that `context` is in, with a "cancel" button
// and a confirming button named `confirmKey`; true only when the confirming button was
// pressed. Throws std::logic_error when `context` is in no window.
fw::Task<bool> confirm(Gtk::Widget& context, const Glib::ustring& message, const Glib::ustring& cancelLabel,
                       const Glib::ustring& confirmLabel, const std::string& confirmKey);

// The message bar of the window that `widget` is in, or none.
fw::ui::SnackBarHost* messageBarOf(Gtk::Widget& widget);

// What a sheet says when a change failed: "This is not part of your role." for a
// refusal for want of permission, else the failure text with the fallback
// "usersSaveFailed".
std::string changeFailureText(const std::string& language, const std::exception_ptr& error);

// Closes the sheet or dialog that `widget` is in, with `value`.
void closeEnclosing(Gtk::Widget& widget, std::any value = {});

}  // namespace app::admin_dialogs
