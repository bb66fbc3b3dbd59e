/*
 * Builds the buttons of a detail pane and rebuilds them when the window crosses the compact limit.
 * The actions are kept as data in main_ and others_, so layOut() can discard the widgets of one
 * form and let buttonFor() make fresh ones for the other.
 */
#include "components/office/office_action_bar.h"

#include <gtkmm/flowbox.h>
#include <ui/action_button.h>
#include <ui/release_child.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/more_details.h"

namespace app::office {

OfficeActionBar::OfficeActionBar(std::string language, std::optional<OfficeAction> main,
                                 std::vector<OfficeAction> others)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      language_(std::move(language)),
      main_(std::move(main)),
      others_(std::move(others)),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name("office-action-bar");
  layOut(width_.width());
}

Gtk::Widget& OfficeActionBar::buttonFor(const OfficeAction& action, bool filled, const std::string& name) {
  using Kind = fw::ui::ActionButton::Kind;
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(action.label, filled ? Kind::filled : Kind::outlined,
                                                          action.glyph ? std::optional<char32_t>(action.glyph)
                                                                       : std::nullopt);
  button.set_name(name);
  button.set_sensitive(static_cast<bool>(action.onPressed));
  if (action.onPressed) button.signal_clicked().connect(action.onPressed);
  // Red is set on the outlined form alone; a dangerous main action, being filled, keeps the normal
  // text colour.
  if (action.danger && !filled)
    forEachLabel(button, [](Gtk::Label& label) { applyFixedStyle(label, "label { color: #DC3545; }"); });
  return button;
}

void OfficeActionBar::layOut(int width) {
  const int compact = isOfficeCompactWidth(width) ? 1 : 0;
  // compact_ starts at -1, which equals neither 0 nor 1, so the first call always builds. Later
  // width changes within the same form stop here and leave the buttons, and an opened fold,
  // untouched.
  if (compact == compact_) return;
  compact_ = compact;
  fw::ui::releaseChildren(*this);
  if (!compact) {
    auto& row = *Gtk::make_managed<Gtk::FlowBox>();
    row.set_selection_mode(Gtk::SELECTION_NONE);
    row.set_column_spacing(8);
    row.set_row_spacing(8);
    row.set_homogeneous(false);
    row.set_max_children_per_line(64);
    if (main_) row.add(buttonFor(*main_, true, "office-main-action"));
    for (std::size_t i = 0; i < others_.size(); ++i)
      row.add(buttonFor(others_[i], false, "office-action-" + std::to_string(i)));
    // A FlowBox wraps what is added in its own child widgets; aligning these to the start keeps
    // buttons at their natural width instead of stretching over the cell.
    for (Gtk::Widget* child : row.get_children()) child->set_halign(Gtk::ALIGN_START);
    pack_start(row, Gtk::PACK_SHRINK);
    row.show_all();
    return;
  }
  if (main_) pack_start(buttonFor(*main_, true, "office-main-action"), Gtk::PACK_SHRINK);
  // One other action stands directly in the column; from two on they go into the fold.
  if (others_.size() < 2) {
    for (std::size_t i = 0; i < others_.size(); ++i)
      pack_start(buttonFor(others_[i], false, "office-action-" + std::to_string(i)), Gtk::PACK_SHRINK);
  } else {
    std::vector<Gtk::Widget*> folded;
    for (std::size_t i = 0; i < others_.size(); ++i) {
      Gtk::Widget& button = buttonFor(others_[i], false, "office-action-" + std::to_string(i));
      button.set_margin_top(8);
      folded.push_back(&button);
    }
    auto& more = *Gtk::make_managed<MoreDetails>(tr("offMoreActions", language_), folded);
    more.set_name("office-more-actions");
    pack_start(more, Gtk::PACK_SHRINK);
  }
  // The widgets were just created and are hidden until shown, on later rebuilds too.
  show_all_children();
}

}  // namespace app::office
