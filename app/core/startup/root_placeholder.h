#pragma once

#include <gtkmm.h>
#include <state/widget_ref.h>

namespace app {

// The root of the widget tree until the routed application takes its place: it shows
// the application's title and the start values it was given, read through the container.
class RootPlaceholder : public Gtk::Box {
 public:
  explicit RootPlaceholder(fw::ProviderContainer& container);

 private:
  void build();

  fw::WidgetRef ref_;
  Gtk::Label title_;
  Gtk::Label detail_;
};

}  // namespace app
