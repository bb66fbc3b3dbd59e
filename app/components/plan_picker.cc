/*
 * Lets the user pick one option or create a new one, in a form that depends on how many options
 * there are. PlanPicker builds either a drop-down or a button that opens PlanPickerSheet. The
 * sheet filters its rows with the free text helpers and closes its modal with an id, which
 * openSheet() passes to onChanged. Neither class stores the choice: the caller supplies the new
 * selectedId through setProps(), which rebuilds the picker. The coroutines take a lifetime token
 * before they wait and test it before they touch members again.
 */
#include "components/plan_picker.h"

#include <async/spawn.h>
#include <glib.h>
#include <gtkmm/window.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <any>
#include <utility>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

constexpr const char* kHintStyle = "* { color: #94A3B8; }";

// The part of a normalised label before its first " — " or " · ".
std::string headOf(const std::string& label) {
  std::size_t cut = std::string::npos;
  // The earliest separator of either kind wins: "c25 — pump · north" gives "c25". A separator that
  // is absent yields npos, the largest value, so it never replaces a found position.
  for (const char* separator : {"—", "·"}) {
    const std::size_t at = label.find(separator);
    if (at < cut) cut = at;
  }
  if (cut == std::string::npos) return label;
  return fw::trimmedText(std::string_view(label).substr(0, cut));
}

}  // namespace

std::string normalisePickerText(std::string_view text) {
  const Glib::ustring lower = Glib::ustring(std::string(text)).lowercase();
  std::string out;
  bool pendingSpace = false;
  for (gunichar c : lower) {
    if (g_unichar_isspace(c)) {
      // White space is only remembered here and written before the next visible character. Leading
      // space is dropped because `out` is still empty, and trailing space is never written: "  Mix
      // A " becomes "mix a".
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    // g_unichar_to_utf8() writes up to six bytes without a terminating zero, so its returned
    // length tells append() how many to take.
    char bytes[6];
    out.append(bytes, g_unichar_to_utf8(c, bytes));
  }
  return out;
}

bool pickerAlreadyListed(const std::vector<PlanPickerOption>& options, std::string_view typed) {
  const std::string wanted = normalisePickerText(typed);
  // An empty search names nothing, which keeps the add row on offer before the user types.
  if (wanted.empty()) return false;
  for (const PlanPickerOption& option : options) {
    const std::string label = normalisePickerText(option.label);
    // Only the label is cut at its separator. For "C25 — Pump", typing "c25" or the whole label
    // counts as listed, while "c25 — other" does not.
    if (label == wanted || headOf(label) == wanted) return true;
  }
  return false;
}

// Keeps the order of `options`. Blank text normalises to an empty string, which is found in any
// label, so the full list comes back.
std::vector<PlanPickerOption> pickerMatches(const std::vector<PlanPickerOption>& options, std::string_view typed) {
  const std::string wanted = normalisePickerText(typed);
  std::vector<PlanPickerOption> found;
  for (const PlanPickerOption& option : options)
    if (normalisePickerText(option.label).find(wanted) != std::string::npos) found.push_back(option);
  return found;
}

// A blank name selects the plain title, since there is nothing to put in "{name}". In both cases
// the caller's title goes before the translated default.
std::string pickerAddTitle(std::string_view typed, const std::optional<std::string>& addTitle,
                           const std::optional<std::string>& plainAddTitle, std::string_view language) {
  const std::string name = fw::trimmedText(typed);
  if (name.empty()) return plainAddTitle ? *plainAddTitle : tr("pickerAdd", language);
  return fw::filled(addTitle ? *addTitle : tr("pickerAddNamed", language), "{name}", name);
}

// ---- the search sheet

PlanPickerSheet::PlanPickerSheet(fw::ProviderContainer& container, PlanPickerProps props)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      props_(std::move(props)),
      search_("picker-search", props_.label),
      ref_(container, [this] { build(); }) {
  set_name("picker-sheet");
  set_border_width(16);
  pack_start(search_, Gtk::PACK_SHRINK);
  pack_start(fixedRows_, Gtk::PACK_SHRINK);
  pack_start(divider_, Gtk::PACK_SHRINK);
  pack_start(optionRows_, Gtk::PACK_EXPAND_WIDGET);
  noMatch_.set_name("picker-no-match");
  noMatch_.set_halign(Gtk::ALIGN_CENTER);
  noMatch_.set_valign(Gtk::ALIGN_CENTER);
  noMatch_.set_vexpand(true);
  search_.signalChanged().connect([this] { refilter(); });
  show_all_children();
  // The first build fills the rows, so it comes after the containers are packed and the search
  // signal is connected.
  ref_.rebuild();
  search_.entry().grab_focus();
}

void PlanPickerSheet::build() {
  noMatch_.set_text(tr("pickerNone", ref_.watch(localeProvider)));
  refilter();
}

// Rebuilds both row groups from the current search text. It runs on each change of the text as
// well as from build(), so it reads the locale without watching it; the watch belongs to build().
void PlanPickerSheet::refilter() {
  const std::string language = ref_.read(localeProvider);
  const std::string typed = search_.text();

  // The rows and icons are owned by this sheet, not by the list that displays them. The old list
  // leaves the box first, then its rows and icons are destroyed, and only then is a new list made.
  if (fixedList_) fixedRows_.remove(*fixedList_);
  addRow_.reset();
  emptyRow_.reset();
  rowIcons_.clear();
  fixedList_ = std::make_unique<fw::ui::RowList>("picker-fixed");
  if (props_.noneLabel) {
    emptyRow_ = std::make_unique<fw::ui::ListRow>("picker-empty", *props_.noneLabel);
    auto icon = std::make_unique<fw::ui::Icon>(fw::ui::lucide::circleX);
    emptyRow_->setLeading(*icon);
    rowIcons_.push_back(std::move(icon));
    // The empty id stands for "none". It is still a value, so openSheet() can tell it from a sheet
    // closed without a choice.
    emptyRow_->signalActivated().connect([this] { choose(""); });
    fixedList_->append(*emptyRow_);
  }
  if (props_.onAdd && !pickerAlreadyListed(props_.options, typed)) {
    addRow_ = std::make_unique<fw::ui::ListRow>("picker-add",
                                                pickerAddTitle(typed, props_.addTitle, props_.plainAddTitle, language));
    auto icon = std::make_unique<fw::ui::Icon>(fw::ui::lucide::plus);
    addRow_->setLeading(*icon);
    rowIcons_.push_back(std::move(icon));
    addRow_->signalActivated().connect([this] { fw::spawn(add(), "plan picker add: "); });
    fixedList_->append(*addRow_);
  }
  fixedRows_.pack_start(*fixedList_, Gtk::PACK_SHRINK);
  fixedRows_.show_all();

  optionRows_.remove(noMatch_);
  if (optionList_) optionRows_.remove(*optionList_);
  optionList_.reset();
  options_.clear();
  checks_.clear();
  const std::vector<PlanPickerOption> matches = pickerMatches(props_.options, typed);
  if (matches.empty()) {
    optionRows_.pack_start(noMatch_, Gtk::PACK_EXPAND_WIDGET);
  } else {
    optionList_ = std::make_unique<fw::ui::RowList>("picker-options");
    for (const PlanPickerOption& option : matches) {
      auto row = std::make_unique<fw::ui::ListRow>("picker-option-" + option.id, option.label);
      if (option.id == props_.selectedId) {
        auto check = std::make_unique<fw::ui::Icon>(fw::ui::lucide::check);
        check->set_name("picker-selected");
        row->setTrailing(*check);
        checks_.push_back(std::move(check));
      }
      // The handler needs its own copy of the id, because `matches` is gone once this method
      // returns.
      const std::string id = option.id;
      row->signalActivated().connect([this, id] { choose(id); });
      optionList_->append(*row);
      options_.push_back(std::move(row));
    }
    optionRows_.pack_start(*optionList_, Gtk::PACK_EXPAND_WIDGET);
  }
  optionRows_.show_all();
}

// The callback is copied into the coroutine frame, so what it captured stays alive while the task
// waits, even if the sheet is destroyed meanwhile. After the wait, a dead sheet or a missing id
// ends the task and leaves the modal as it is; a new id closes it just like a chosen row.
fw::Task<void> PlanPickerSheet::add() {
  const fw::LifetimeToken alive = lifetime_.token();
  PlanPickerAdd onAdd = props_.onAdd;
  auto adding = onAdd(*this, fw::trimmedText(std::string(search_.text())));
  const std::optional<std::string> id = co_await adding;
  if (!alive || !id) co_return;
  choose(*id);
}

void PlanPickerSheet::choose(const std::string& id) {
  // Outside a modal there is nothing to close, so the choice is dropped.
  if (auto* layer = enclosingModal(*this)) layer->close(id);
}

// ---- the picker

PlanPicker::PlanPicker(fw::ProviderContainer& container, PlanPickerProps props)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      container_(container),
      props_(std::move(props)),
      ref_(container, [this] { build(); }) {
  set_name("plan-picker");
  ref_.rebuild();
}

void PlanPicker::setProps(PlanPickerProps props) {
  props_ = std::move(props);
  ref_.rebuild();
}

// Replaces the whole body, as new props may cross the limit between the two forms: six options
// give the drop-down, seven the field. The old children are taken out and dropdown_ is cleared
// before body_ is destroyed, because the drop-down is a managed child of that body and goes with
// it.
void PlanPicker::build() {
  const std::string language = ref_.watch(localeProvider);
  for (Gtk::Widget* child : get_children()) remove(*child);
  dropdown_ = nullptr;
  body_.reset();
  if (isDropDown())
    buildDropDown(language);
  else
    buildField(language);
  show_all_children();
}

void PlanPicker::buildDropDown(const std::string& language) {
  auto column = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* dropdown = Gtk::make_managed<fw::ui::Dropdown>("picker", props_.label);
  dropdown->set_hexpand(true);
  settingDropDown_ = true;
  // The empty option is added even without a noneLabel, so the fallback below has an entry to
  // select when selectedId matches no option.
  dropdown->addOption("", props_.noneLabel ? *props_.noneLabel : "—");
  for (const PlanPickerOption& option : props_.options) dropdown->addOption(option.id, option.label);
  if (!dropdown->setSelected(props_.selectedId)) dropdown->setSelected("");
  settingDropDown_ = false;
  dropdown->signalChanged().connect([this, dropdown] {
    if (settingDropDown_ || !props_.onChanged) return;
    props_.onChanged(dropdown->selected());
  });
  dropdown_ = dropdown;
  column->pack_start(*dropdown, Gtk::PACK_EXPAND_WIDGET);
  if (props_.onAdd) {
    auto* button = Gtk::make_managed<fw::ui::IconButton>(
        fw::ui::lucide::plus, props_.plainAddTitle ? *props_.plainAddTitle : tr("pickerAdd", language));
    button->set_name("picker-add");
    button->set_valign(Gtk::ALIGN_END);
    button->signal_clicked().connect([this] { fw::spawn(addFromButton(), "plan picker add: "); });
    column->pack_start(*button, Gtk::PACK_SHRINK);
  }
  pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  body_ = std::move(column);
}

void PlanPicker::buildField(const std::string& /*language*/) {
  auto button = std::make_unique<Gtk::Button>();
  button->set_name("picker-open-" + props_.label);
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_hexpand(true);
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* label = Gtk::make_managed<Gtk::Label>(props_.label);
  label->set_name("picker-field-label");
  label->set_xalign(0.0f);
  applyFixedStyle(*label, "* { font-size: 12px; }");
  std::string shown;
  for (const PlanPickerOption& option : props_.options)
    if (option.id == props_.selectedId) shown = option.label;
  // An unknown selectedId and an option with an empty label both end up here, shown as the dimmed
  // none text or a dash.
  const bool nothing = shown.empty();
  if (nothing) shown = props_.noneLabel ? *props_.noneLabel : "—";
  auto* value = Gtk::make_managed<Gtk::Label>(shown);
  value->set_name("picker-field-value");
  value->set_xalign(0.0f);
  value->set_ellipsize(Pango::ELLIPSIZE_END);
  value->set_lines(1);
  if (nothing) applyFixedStyle(*value, kHintStyle);
  texts->pack_start(*label, Gtk::PACK_SHRINK);
  texts->pack_start(*value, Gtk::PACK_SHRINK);
  rows->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  rows->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronDown), Gtk::PACK_SHRINK);
  button->add(*rows);
  button->signal_clicked().connect([this] { fw::spawn(openSheet(), "plan picker sheet: "); });
  pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  body_ = std::move(button);
}

// The sheet gets a copy of the props, so a setProps() call while it is open does not change its
// rows. The answer goes to the onChanged that is current when the sheet closes.
fw::Task<void> PlanPicker::openSheet() {
  const fw::LifetimeToken alive = lifetime_.token();
  auto* sheet = Gtk::make_managed<PlanPickerSheet>(container_, props_);
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
    sheet->set_size_request(-1, window->get_allocated_height() * 8 / 10);
  auto showing = showOpsSheet(*this, *sheet);
  const std::any chosen = co_await showing;
  if (!alive || !chosen.has_value() || !props_.onChanged) co_return;
  // The pointer form of any_cast gives null for a value that is not a std::string, where the
  // reference form would throw.
  if (const auto* id = std::any_cast<std::string>(&chosen)) props_.onChanged(*id);
}

// Follows the same pattern as PlanPickerSheet::add(), but no modal is involved, so the new id goes
// straight to onChanged.
fw::Task<void> PlanPicker::addFromButton() {
  const fw::LifetimeToken alive = lifetime_.token();
  PlanPickerAdd onAdd = props_.onAdd;
  auto adding = onAdd(*this, "");
  const std::optional<std::string> id = co_await adding;
  if (!alive || !id || !props_.onChanged) co_return;
  props_.onChanged(*id);
}

}  // namespace app
