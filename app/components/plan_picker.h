#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <state/widget_ref.h>
#include <ui/dropdown.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/list_row.h>
#include <ui/row_list.h>
#include <ui/text_field.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// One choice of a PlanPicker: its id and the label shown.
struct PlanPickerOption {
  std::string id;
  std::string label;
};

// Creates an item from a typed name (empty from the drop-down's button) and gives its id,
// or none when nothing was made. It reports its own failures; the picker catches none.
using PlanPickerAdd = std::function<fw::Task<std::optional<std::string>>(Gtk::Widget& context, std::string name)>;

// What a PlanPicker shows and whom it tells.
struct PlanPickerProps {
  std::string label;
  std::string selectedId;  // "" for nothing
  std::vector<PlanPickerOption> options;
  std::function<void(const std::string&)> onChanged;  // "" for "none"
  std::optional<std::string> noneLabel;               // enables choosing nothing
  PlanPickerAdd onAdd;
  std::optional<std::string> addTitle;       // with "{name}"
  std::optional<std::string> plainAddTitle;  // without a name
};

// Lower case, each run of white space one space, trimmed.
std::string normalisePickerText(std::string_view text);
// Whether the typed text names an option already: its whole label, or the label's part
// before the first " — " or " · ".
bool pickerAlreadyListed(const std::vector<PlanPickerOption>& options, std::string_view typed);
// The options whose label holds the typed text once both are normalised.
std::vector<PlanPickerOption> pickerMatches(const std::vector<PlanPickerOption>& options, std::string_view typed);
// The add row's title for a typed name.
std::string pickerAddTitle(std::string_view typed, const std::optional<std::string>& addTitle,
                           const std::optional<std::string>& plainAddTitle, std::string_view language);

// The search sheet of a long PlanPicker: the search field, the "none" row, the add row,
// then the matching options. Choosing closes the enclosing modal with the chosen id.
// Widget names: picker-search, picker-empty, picker-add, picker-option-<id>,
// picker-no-match.
class PlanPickerSheet : public Gtk::Box {
 public:
  PlanPickerSheet(fw::ProviderContainer& container, PlanPickerProps props);

  fw::ui::TextField& search() { return search_; }
  // Runs the add callback with the trimmed typed text; resolved once it has answered.
  fw::Task<void> add();

 private:
  void build();
  void refilter();
  void choose(const std::string& id);

  PlanPickerProps props_;
  fw::ui::TextField search_;
  Gtk::Box fixedRows_{Gtk::ORIENTATION_VERTICAL, 0};
  std::unique_ptr<fw::ui::RowList> fixedList_;
  std::unique_ptr<fw::ui::ListRow> emptyRow_;
  std::unique_ptr<fw::ui::ListRow> addRow_;
  std::vector<std::unique_ptr<Gtk::Widget>> rowIcons_;
  Gtk::Separator divider_;
  Gtk::Box optionRows_{Gtk::ORIENTATION_VERTICAL, 0};
  std::unique_ptr<fw::ui::RowList> optionList_;
  std::vector<std::unique_ptr<fw::ui::ListRow>> options_;
  std::vector<std::unique_ptr<fw::ui::Icon>> checks_;
  Gtk::Label noMatch_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// A form field for one choice among options. Up to six options, a drop-down (named
// "picker") with an add button; from seven, a field (named "picker-open-<label>") that
// opens the search sheet. It keeps no selection of its own: choices go to onChanged and
// the caller sets the props again.
class PlanPicker : public Gtk::Box {
 public:
  static constexpr std::size_t kDropDownLimit = 6;

  explicit PlanPicker(fw::ProviderContainer& container, PlanPickerProps props = {});

  void setProps(PlanPickerProps props);
  bool isDropDown() const { return props_.options.size() <= kDropDownLimit; }

  // Opens the search sheet; resolved once it has closed (and the choice was handed on).
  fw::Task<void> openSheet();
  // The drop-down's add button: the add callback with an empty name.
  fw::Task<void> addFromButton();

 private:
  void build();
  void buildDropDown(const std::string& language);
  void buildField(const std::string& language);

  fw::ProviderContainer& container_;
  PlanPickerProps props_;
  std::unique_ptr<Gtk::Widget> body_;
  fw::ui::Dropdown* dropdown_ = nullptr;
  bool settingDropDown_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
