#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/loading_spinner.h>

namespace app {

// In place of content that is on its way: a spinner above "Loading live data…",
// centred. Widget names: live-loading, live-loading-text.
class LiveLoading : public Gtk::Box {
 public:
  static constexpr const char* kKey = "live-loading";

  // The container must outlive the view.
  explicit LiveLoading(fw::ProviderContainer& container);

  Glib::ustring text() const { return text_.get_text(); }

 private:
  void build();

  fw::ui::LoadingSpinner spinner_;
  Gtk::Label text_;
  fw::WidgetRef ref_;
};

}  // namespace app
