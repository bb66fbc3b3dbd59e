#pragma once

#include <gtkmm/box.h>
#include <state/async_value.h>
#include <ui/release_child.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/role_aware_error.h"
#include "components/role_locked_view.h"
#include "components/section_state.h"

namespace app {

// A section over an asynchronous list that shows the right view for its state (see
// sectionStateOf): LiveLoading, RoleLockedView, LiveError with `retry`, LiveEmpty with
// `emptyKey`, or what `build` makes of the rows. A screen keeps one as a member and hands
// it each new value; while a shown list is refreshed in place, its content stays until
// the new rows arrive. Widget name: async-list-section, holding the one view.
template <class T>
class AsyncListSection : public Gtk::Box {
 public:
  static constexpr const char* kKey = "async-list-section";

  // Gives a managed widget for the rows; it goes when the section shows something else.
  using Builder = std::function<Gtk::Widget&(const std::vector<T>&)>;

  // The container must outlive the section.
  AsyncListSection(fw::ProviderContainer& container, const fw::AsyncValue<std::vector<T>>& value,
                   std::function<void()> retry, std::string emptyKey, Builder build)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
        container_(container),
        retry_(std::move(retry)),
        emptyKey_(std::move(emptyKey)),
        build_(std::move(build)) {
    set_name(kKey);
    setValue(value);
  }

  void setValue(const fw::AsyncValue<std::vector<T>>& value) {
    const SectionState next = sectionStateOf(value);
    if (shown_ && value.isRefreshing() && next == state_) return;  // the old rows stay up meanwhile
    state_ = next;
    replaceView(viewFor(value));
  }

  SectionState state() const { return state_; }
  Gtk::Widget* view() const { return view_; }

 private:
  Gtk::Widget& viewFor(const fw::AsyncValue<std::vector<T>>& value) {
    switch (state_) {
      case SectionState::loading:
        return *Gtk::make_managed<LiveLoading>(container_);
      case SectionState::locked:
        return *Gtk::make_managed<RoleLockedView>(container_);
      case SectionState::failed:
        return loadFailureView(container_, value.exception(), retry_, LoadedSubject::list, std::nullopt);
      case SectionState::empty:
        return *Gtk::make_managed<LiveEmpty>(container_, emptyKey_);
      case SectionState::content:
        break;
    }
    return build_(value.requireValue());
  }

  void replaceView(Gtk::Widget& view) {
    if (view_) release(*view_);
    view_ = &view;
    shown_ = true;
    pack_start(view, Gtk::PACK_EXPAND_WIDGET);
    view.show_all();  // parts that follow their own state are kept out of show_all
  }

  // The old view may be the one whose button asked for the new value (load more, retry):
  // it stays alive, off screen, until that handler has returned, and then goes.
  void release(Gtk::Widget& old) { fw::ui::releaseChild(*this, old); }

  fw::ProviderContainer& container_;
  std::function<void()> retry_;
  std::string emptyKey_;
  Builder build_;
  SectionState state_ = SectionState::loading;
  Gtk::Widget* view_ = nullptr;
  bool shown_ = false;
};

}  // namespace app
