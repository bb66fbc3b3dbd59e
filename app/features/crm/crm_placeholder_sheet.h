#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// A sheet titled with the record's name saying that its screen is not in this version:
// `messageKey` filled with {name}. Widget names: ops-sheet, crm-placeholder-message.
void showCrmPlaceholderSheet(Gtk::Widget& context, fw::ProviderContainer& container, const std::string& name,
                             const std::string& messageKey);

}  // namespace app
