#pragma once

#include <gtkmm/widget.h>

#include <string>

// What every office dialog takes from the window's width class.
namespace app::office {

// "Save" on a compact window, "Save (Ctrl+Enter)" otherwise.
std::string officeSaveLabel(const Gtk::Widget& context, const std::string& language);

// The dialog panel's outer margins: 12 at the sides and 24 above and below on a compact
// window, none of its own otherwise.
void applyOfficeDialogInset(Gtk::Widget& panel, const Gtk::Widget& context);

// Whether a key press is Ctrl+Enter (the keypad's Enter too), the save key of the office
// dialogs.
bool isOfficeSaveKey(const GdkEventKey* event);

}  // namespace app::office
