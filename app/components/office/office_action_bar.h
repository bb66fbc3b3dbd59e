#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/office/office_width.h"

namespace app::office {

// One action of a detail pane; without on-pressed its button is disabled.
struct OfficeAction {
  char32_t glyph = 0;
  std::string label;
  std::function<void()> onPressed;
  bool danger = false;  // red text and icon
};

// The actions of a detail pane. Outside compact windows, one wrapping row (8 apart): the
// main action filled, then the others outlined. On a compact window, a column as wide as
// the pane: the main action, then the others as outlined buttons 8 apart when there is
// only one, and folded under a closed "More actions" section when there are two or more.
// Widget names: office-action-bar, office-main-action, office-action-<index>,
// office-more-actions.
class OfficeActionBar : public Gtk::Box {
 public:
  OfficeActionBar(std::string language, std::optional<OfficeAction> main, std::vector<OfficeAction> others);

  bool compactLayout() const { return compact_ == 1; }

 private:
  void layOut(int width);
  Gtk::Widget& buttonFor(const OfficeAction& action, bool filled, const std::string& name);

  std::string language_;
  std::optional<OfficeAction> main_;
  std::vector<OfficeAction> others_;
  int compact_ = -1;
  OfficeWidthWatch width_;
};

}  // namespace app::office
