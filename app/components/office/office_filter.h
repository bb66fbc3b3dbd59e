#pragma once

#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "components/office/office_width.h"

namespace app::office {

// The drop-down under the office search line, over option indexes; OfficeFilter gives it
// its values. Outside compact windows it is dense and as wide as its content; on a
// compact one it fills (window width − 33) / 2, so that two filters share a line. Each
// label keeps to one line, cut with an ellipsis. Widget name: the key.
class OfficeFilterBox : public Gtk::Box {
 public:
  OfficeFilterBox(const std::string& key, const std::vector<std::string>& labels, int selected,
                  std::function<void(int index)> onChosen);

  Gtk::ComboBoxText& combo() { return combo_; }

 private:
  void layOut(int width);

  Gtk::ComboBoxText combo_;
  std::function<void(int)> onChosen_;
  bool filling_ = false;
  OfficeWidthWatch width_;
};

// A filter of the office lists over values of type T: one item per option in the given
// order; choosing one calls `onChanged` with its value.
template <class T>
class OfficeFilter : public OfficeFilterBox {
 public:
  using Option = std::pair<T, std::string>;

  OfficeFilter(const std::string& key, const T& selected, std::vector<Option> options,
               std::function<void(const T&)> onChanged)
      : OfficeFilterBox(key, labelsOf(options), indexOf(options, selected),
                        [this](int index) { choose(index); }),
        options_(std::move(options)),
        onChanged_(std::move(onChanged)) {}

 private:
  static std::vector<std::string> labelsOf(const std::vector<Option>& options) {
    std::vector<std::string> labels;
    for (const Option& option : options) labels.push_back(option.second);
    return labels;
  }
  static int indexOf(const std::vector<Option>& options, const T& value) {
    for (std::size_t i = 0; i < options.size(); ++i)
      if (options[i].first == value) return static_cast<int>(i);
    return -1;
  }
  void choose(int index) {
    if (index < 0 || index >= static_cast<int>(options_.size()) || !onChanged_) return;
    onChanged_(options_[static_cast<std::size_t>(index)].first);
  }

  std::vector<Option> options_;
  std::function<void(const T&)> onChanged_;
};

}  // namespace app::office
