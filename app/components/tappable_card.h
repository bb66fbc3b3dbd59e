#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <functional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// How a tappable card is drawn.
struct TappableCardLook {
  int spacing = 6;  // between the column's lines
  int radius = 16;
  int padding = 12;
};

// A card of a list that opens its record when tapped: a flat button in the lists' dark
// card look around a column that the card fills afresh in the language shown, and again
// whenever what it watched changes. The card derives from it, fills the column in `fill`
// and calls `start` at the end of its constructor, once its own members are made.
class TappableCard : public Gtk::Button {
 protected:
  // The container must outlive the card. A tap runs `onTap`, when there is one.
  TappableCard(fw::ProviderContainer& container, const std::string& name, std::function<void()> onTap,
               TappableCardLook look = {});

  // The first fill.
  void start() { ref_.rebuild(); }
  // Fills the emptied column; what it watches through `ref_` fills it again.
  virtual void fill(Gtk::Box& column, const std::string& language) = 0;

  fw::ProviderContainer& container_;

 private:
  void build();

  Gtk::Box column_;

 protected:
  fw::WidgetRef ref_;
};

}  // namespace app
