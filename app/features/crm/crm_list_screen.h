#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <state/async_value.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The frame the CRM's list screens share: the app bar with its refresh, an optional
// search field (its clear button only while the trimmed text is not empty), a strip of
// chips, the body and the add button that floats over it for managers (a screen may have
// no search, no chips or no add button, and actions of its own in the bar before the
// refresh). Without CRM access
// everything but the title goes and the body is the locked view, with nothing loaded; a
// list refused with a 403 shows the locked view in the body, any other failure the error
// view with its retry, and a list being refreshed stays on screen.
class CrmListScreen : public Gtk::Box {
 public:
  Gtk::Entry& searchField() { return search_; }
  fw::ui::IconButton& refreshButton() { return refresh_; }

 protected:
  struct Names {
    const char* screen;
    const char* bar;
    const char* titleKey;
    const char* refresh;
    const char* search;  // none: the screen has no search field
    const char* searchHintKey;
    const char* add;  // none: the screen has no add button
    const char* addTooltipKey;
    bool chips = true;  // false: the screen has no strip of chips
  };

  // The container and the router must outlive the screen. The screen's constructor calls
  // start() once it is built.
  CrmListScreen(fw::ProviderContainer& container, fw::Router& router, Names names);

  // Puts the refresh after the screen's own actions and builds.
  void start();
  // `action` in the bar, before the refresh when added before start(). Without CRM access
  // it is hidden with the rest; with it, the screen shows or hides it.
  void addBarAction(Gtk::Widget& action);
  // The screen's own part of the build, run with CRM access.
  virtual void buildContent(const std::string& language) = 0;
  virtual void refresh() = 0;
  // What the add button does; a screen without one has nothing to add.
  virtual void add() {}

  // The trimmed search text.
  std::string query() const;
  // Shows the loading, locked or error view for a list without a value and answers false;
  // true when the list can be drawn. `retry` runs from the error view.
  template <class T>
  bool settled(const fw::AsyncValue<T>& list, std::function<void()> retry, const char* what) {
    if (list.hasValue()) return true;
    showState(list.hasError() ? list.exception() : nullptr, list.hasError(), std::move(retry), what);
    return false;
  }
  // The strip of chips in a row that scrolls sideways: "All" (<prefix>all), then a chip
  // per status (<prefix><status>) with the text of `keyOf` and the accent of `colorOf`;
  // the chip of `current` is selected. A tap gives its status, none for "All", to `pick`.
  void showStatusChips(const std::string& prefix, const std::optional<std::string>& current,
                       const std::vector<std::string>& statuses, std::string (*keyOf)(std::string_view),
                       std::uint32_t (*colorOf)(std::string_view), std::function<void(std::optional<std::string>)> pick,
                       const std::string& language);
  // The column of a list: its intro in grey (named `introName`) first, room left at the end
  // for the floating add button where the screen has one.
  Gtk::Box& listColumn(int spacing, const std::string& introName, const std::string& introKey,
                       const std::string& language);
  // The empty view of `key` in `column`, taking the room left.
  void packEmpty(Gtk::Box& column, const char* key);
  // `row` in `column` inside a box named `name`.
  static void packRow(Gtk::Box& column, const std::string& name, Gtk::Widget& row);
  // The list pulled to refresh, named `name`, in the body.
  void showList(const std::string& name, Gtk::Widget& column);
  // The same list running `pulled` instead.
  void showList(const std::string& name, Gtk::Widget& column, std::function<void()> pulled);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  ViewSlot chips_;
  ViewSlot body_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;

 private:
  void build();
  void showState(const std::exception_ptr& error, bool failed, std::function<void()> retry, const char* what);

  Names names_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  Gtk::Entry search_;
  Gtk::Overlay overlay_;
  fw::ui::ActionButton add_;
  std::vector<Gtk::Widget*> actions_;  // the screen's own, in the bar
};

}  // namespace app
