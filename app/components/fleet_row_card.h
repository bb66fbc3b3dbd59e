#pragma once

#include <gtkmm/box.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/card.h>
#include <ui/color.h>

#include <optional>
#include <string>
#include <vector>

namespace app {

// A row of the fleet lists: the title (15 pt, weight 800) with an optional status badge
// at its end, the detail lines in slate below, and the actions (edit, delete…) in a
// wrapping row at the end. The card itself takes no taps; its actions do.
class FleetRowCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "fleet-row-card";
  static constexpr const char* kBadgeKey = "fleet-row-badge";
  static constexpr fw::ui::Color kDefaultBadge = fw::ui::Color::rgb(0x94A3B8);

  // The actions are managed widgets; they go with the card.
  FleetRowCard(const Glib::ustring& title, std::optional<Glib::ustring> badge, std::optional<fw::ui::Color> badgeColour,
               const std::vector<Glib::ustring>& details, const std::vector<Gtk::Widget*>& actions);

  Gtk::Label& titleLabel() { return title_; }
  Gtk::Label* badge() { return badge_.get_parent() ? &badge_ : nullptr; }
  std::vector<Gtk::Label*> detailLabels();
  Gtk::Box& actions() { return actions_; }

 private:
  Gtk::Box head_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  Gtk::Label badge_;
  Gtk::Box details_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 4};
};

}  // namespace app
