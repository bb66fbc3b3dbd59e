#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <string>

namespace app {

// A thin full-width grey strip over a value that may be out of date: "Stale — last
// known", followed by " · " and `detail` when there is one (callers pass the time of the
// last known value). Widget names: stale-bar, stale-bar-text.
class StaleBar : public Gtk::Box {
 public:
  static constexpr const char* kKey = "stale-bar";

  // The container must outlive the view.
  StaleBar(fw::ProviderContainer& container, std::string detail);

  void setDetail(std::string detail);
  Glib::ustring text() const { return text_.get_text(); }

 private:
  void build();

  std::string detail_;
  Gtk::Label text_;
  fw::WidgetRef ref_;
};

}  // namespace app
