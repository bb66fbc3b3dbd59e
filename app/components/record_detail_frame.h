#pragma once

#include <gtkmm/box.h>
#include <state/async_value.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <functional>
#include <string>

#include "components/view_slot.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The frame of a screen that shows one record: its app bar, with the way back where there
// is one, over a body that shows the loading indicator until the record is in, a failure
// view with its retry, or the record. The screen derives from it, watches its record in
// `build` and calls `start` at the end of its constructor, once its own members are made.
// Widget names: the screen's `name` and the bar's.
class RecordDetailFrame : public Gtk::Box {
 protected:
  // What a failure that follows a record already shown does: the record stays, or the
  // failure view replaces it.
  enum class LaterFailure { keepsRecord, replacesRecord };

  // The container and the router must outlive the screen; `bar` is a managed app bar.
  RecordDetailFrame(fw::ProviderContainer& container, fw::Router& router, const std::string& name, fw::ui::AppBar& bar);

  // The first build.
  void start() { ref_.rebuild(); }
  // Watches what the screen shows and shows it; run again when any of it changes.
  virtual void build() = 0;

  // Titles the bar and fills the body as `state` asks: the record's title once it has one
  // (`titleOf`), else `title`; then the failure view that `failed` makes (managed), or the
  // loading indicator, and no record; or the record, which the screen shows.
  template <class T>
  const T* recordToShow(const fw::AsyncValue<T>& state, const std::string& title,
                        const std::function<std::string(const T&)>& titleOf,
                        const std::function<Gtk::Widget&()>& failed, LaterFailure later) {
    bar_.setTitle(state.hasValue() ? titleOf(state.requireValue()) : title);
    if (state.hasError() && (later == LaterFailure::replacesRecord || !state.hasValue())) {
      body_.display(failed());
      return nullptr;
    }
    if (!state.hasValue()) {
      showLoading();
      return nullptr;
    }
    return &state.requireValue();
  }

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  fw::WidgetRef ref_;

 private:
  void showLoading();
};

}  // namespace app
