#pragma once

#include <async/broadcast.h>
#include <gtkmm/enums.h>

#include <string_view>

namespace fw {
class ProviderContainer;
}

namespace app {

// Keeps the layout direction of the whole interface on the interface language: right to
// left for Arabic, left to right for the others, from the start and after every change.
// The switch is GTK's default direction, which GTK carries at once into every widget of
// every open window that has no direction of its own (a widget set to a fixed direction
// on purpose, such as a figure badge, keeps it). Digits are whatever the texts hold: our
// formatting writes Latin digits, and GTK never substitutes them.
class LocaleDirection {
 public:
  // Follows the container's locale for as long as this object lives; the container must
  // outlive it.
  explicit LocaleDirection(fw::ProviderContainer& container);

  static Gtk::TextDirection of(std::string_view language);
  // Turns every window's widgets to the direction of `language`.
  static void apply(std::string_view language);

 private:
  fw::Subscription subscription_;
};

}  // namespace app
