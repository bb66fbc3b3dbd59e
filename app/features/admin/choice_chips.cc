/*
 * Keeps a row of toggle chips down to one chosen chip by setting them all again after each press.
 */
#include "features/admin/choice_chips.h"

namespace app {

ChoiceChips::ChoiceChips(const std::vector<std::string>& keys) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto* chip = Gtk::make_managed<fw::ui::Chip>("");
    chip->set_name(keys[i]);
    chip->signal_toggled().connect([this, i] { onToggled(static_cast<int>(i)); });
    chips_.push_back(chip);
    pack_start(*chip, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

void ChoiceChips::setLabel(int index, const Glib::ustring& label) {
  // An index outside the row, -1 included, throws std::out_of_range.
  chips_.at(static_cast<std::size_t>(index))->setLabel(label);
}

void ChoiceChips::setChosen(int index) {
  chosen_ = index;
  // Setting a chip can fire its toggle signal, which would come back into onToggled; the flag
  // makes that call return at once. An index of -1 leaves no chip selected.
  syncing_ = true;
  for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(static_cast<int>(i) == index);
  syncing_ = false;
}

void ChoiceChips::onToggled(int index) {
  if (syncing_) return;
  setChosen(index);  // a press on the chosen chip would otherwise unchoose it
  signalPressed_.emit(index);
}

}  // namespace app
