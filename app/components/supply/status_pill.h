#pragma once

#include <gtkmm/label.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace app::supply {

// A rounded pill with a record's status: the label of `prefix` + status (the raw status
// when the dictionary has none) in bold in the status colour, on that colour at 14 % with
// a border at 50 %. Widget name: status-pill-<status>.
class StatusPill : public Gtk::Label {
 public:
  StatusPill(std::string_view language, std::string_view prefix, const std::string& status);

  std::uint32_t color() const { return color_; }

 private:
  std::uint32_t color_;
};

}  // namespace app::supply
