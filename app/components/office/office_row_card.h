#pragma once

#include <gtkmm/box.h>
#include <gtkmm/frame.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app::office {

// A record's card in an office pane: the optional icon, 6 of space and the title in bold;
// then one line per fact, the grey label taking the free width and the value (a managed
// widget, in semi-bold) at the end; at the end the optional action (a managed widget)
// stretched to the card's width. Widget names: office-row-card, office-row-card-title.
class OfficeRowCard : public Gtk::Frame {
 public:
  using Fact = std::pair<std::string, Gtk::Widget*>;

  OfficeRowCard(const std::string& title, const std::vector<Fact>& facts, std::optional<char32_t> glyph = std::nullopt,
                Gtk::Widget* action = nullptr);

 private:
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
};

}  // namespace app::office
