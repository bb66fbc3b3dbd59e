#pragma once

#include <gtkmm/box.h>

#include <string>

namespace app::office {

// The head of an office detail pane: the record's number in large bold type (selectable,
// "—" when it has none), named `numberName`, then its status pill (`statusPrefix` +
// status names the pill's text). Managed.
Gtk::Box& officePaneHead(const std::string& numberName, const std::string& number, const std::string& language,
                         const std::string& statusPrefix, const std::string& status);

}  // namespace app::office
