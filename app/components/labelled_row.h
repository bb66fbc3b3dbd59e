#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Gtk {
class Widget;
}

namespace app {

// A row of a detail sheet, managed: the translated label `key` in a column of 140 px,
// then `component` when one is given, else the value as selectable text. Nothing
// (nullptr) for an absent or empty value. Widget names: <prefix>-<key>, its value
// <prefix>-<key>-value.
Gtk::Widget* labelledRow(const std::string& prefix, const std::string& key, std::string_view language,
                         const std::optional<std::string>& value, Gtk::Widget* component = nullptr);

}  // namespace app
