#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/error_state.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace app::supply {

// In place of a supply list that failed to load: a crossed-out cloud when the server
// cannot be reached, an information sign otherwise, the failure's user text ("not
// available on the server yet" for a missing endpoint) and "Retry", which runs `retry`.
// Widget names: supply-error, supply-error-message, supply-error-action.
class SupplyErrorView : public fw::ui::ErrorState {
 public:
  SupplyErrorView(const std::string& language, const std::exception_ptr& error, std::function<void()> retry);

 private:
  std::function<void()> retry_;
};

// The empty state of a supply list: an icon (an inbox unless given) and the text of
// `messageKey`, in a list that can always be scrolled, so that a pull on an empty screen
// still refreshes it. Widget names: supply-empty, supply-empty-message.
class SupplyEmpty : public Gtk::ScrolledWindow {
 public:
  SupplyEmpty(const std::string& language, const std::string& messageKey, std::optional<char32_t> glyph = std::nullopt);

 private:
  void keepScrollable(Gtk::Allocation& allocation);

  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  int fitted_ = -1;
};

}  // namespace app::supply
