#pragma once

#include <gtkmm/box.h>
#include <ui/chip.h>

#include <string>
#include <vector>

namespace app {

// A row of chips of which one is chosen. Pressing any chip, the chosen one included,
// emits signalPressed with its index; the row then shows that chip chosen. setChosen and
// setLabel change the row without emitting anything.
class ChoiceChips : public Gtk::Box {
 public:
  // One chip per key, each named by its key.
  explicit ChoiceChips(const std::vector<std::string>& keys);

  void setLabel(int index, const Glib::ustring& label);
  void setChosen(int index);
  int chosen() const { return chosen_; }

  sigc::signal<void(int)>& signalPressed() { return signalPressed_; }

 private:
  void onToggled(int index);

  std::vector<fw::ui::Chip*> chips_;
  int chosen_ = -1;
  bool syncing_ = false;
  sigc::signal<void(int)> signalPressed_;
};

}  // namespace app
