#pragma once

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <state/async_value.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "components/supply/big_button.h"
#include "components/view_slot.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::supply {

// Sets the margins of a supply screen's content column: 16 above, `bottom` below, centred
// in the window of `context` at most 860 wide.
void padSupplyColumn(Gtk::Widget& column, const Gtk::Widget& context, int bottom);

// The frame of a supply screen: its app bar with the way back, the body under it, an
// optional button floating over the body's end corner and an optional big button at the
// screen's foot. The body shows what a load is at: the failure with "Retry" (logged once),
// the loading view, the empty view that a pull or F5 reloads, or the content in a list
// that a pull or F5 reloads. The screen's name, the bar's and its title are the caller's.
class SupplyPage : public Gtk::Box {
 protected:
  // The container and the router must outlive the screen.
  SupplyPage(fw::ProviderContainer& container, fw::Router& router, const std::string& name,
             const std::string& barName, const Glib::ustring& title);

  // Floats `button` over the end corner of the body, in the supply orange.
  void addFloating(fw::ui::ActionButton& button);
  // Puts `button` at the foot of the screen, hidden until the screen shows it.
  void addFoot(BigButton& button);

  // True when `loaded` has a value to draw; else the body shows the failure (logged with
  // `logPrefix` and `what`, `retry` behind its button) or the loading view.
  template <class T>
  bool settled(const fw::AsyncValue<T>& loaded, std::function<void()> retry, const char* logPrefix, const char* what) {
    if (loaded.hasError() && !loaded.isLoading()) {
      showFailure(loaded.exception(), std::move(retry), logPrefix, what);
      return false;
    }
    if (loaded.hasValue()) return true;
    showLoading();
    return false;
  }
  // The same for a list whose rows stay in `kept` while it loads again: `kept` takes each
  // settled value and is dropped on a failure; true while it holds rows to draw.
  template <class T>
  bool kept(const fw::AsyncValue<T>& loaded, std::optional<T>& kept, std::function<void()> retry,
            const char* logPrefix, const char* what) {
    if (loaded.hasValue() && !loaded.isLoading()) {
      kept = loaded.requireValue();
    } else if (loaded.hasError() && !loaded.isLoading()) {
      kept.reset();
      showFailure(loaded.exception(), std::move(retry), logPrefix, what);
      return false;
    }
    if (kept) return true;
    showLoading();
    return false;
  }
  // The empty view with the text of `messageKey` and `glyph`; a pull on it or F5 runs `reload`.
  void showEmpty(const std::string& messageKey, char32_t glyph, std::function<void()> reload);
  // `content` in a list named `name` that a pull or F5 reloads with `reload`.
  void showContent(const std::string& name, Gtk::Widget& content, std::function<void()> reload);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  ViewSlot body_;

 private:
  void showFailure(const std::exception_ptr& failure, std::function<void()> retry, const char* logPrefix,
                   const char* what);
  void showLoading();

  Gtk::Overlay overlay_;
};

}  // namespace app::supply
