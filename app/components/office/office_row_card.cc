/*
 * Assembles the whole card in the constructor, top to bottom: head, fact lines in the order given,
 * then the action. The value and action widgets come from the caller and are packed into the card
 * as they are.
 */
#include "components/office/office_row_card.h"

#include <gtkmm/label.h>
#include <ui/icon.h>

#include "components/fixed_style.h"

namespace app::office {

OfficeRowCard::OfficeRowCard(const std::string& title, const std::vector<Fact>& facts, std::optional<char32_t> glyph,
                             Gtk::Widget* action) {
  set_name("office-row-card");
  set_margin_bottom(8);
  applyFixedStyle(*this, "frame { border-radius: 8px; }");
  column_.set_border_width(12);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (glyph) head.pack_start(*Gtk::make_managed<fw::ui::Icon>(*glyph), Gtk::PACK_SHRINK);
  auto& name = *Gtk::make_managed<Gtk::Label>(title);
  name.set_name("office-row-card-title");
  name.set_xalign(0);
  name.set_line_wrap(true);
  applyFixedStyle(name, "label { font-size: 15px; font-weight: 800; }");
  head.pack_start(name, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(head, Gtk::PACK_SHRINK);
  auto& lines = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  lines.set_margin_top(6);
  for (const auto& [label, value] : facts) {
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    line.set_margin_top(3);
    line.set_margin_bottom(3);
    auto& text = *Gtk::make_managed<Gtk::Label>(label);
    text.set_xalign(0);
    applyFixedStyle(text, "label { color: #6B7280; }");
    line.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
    // A null value is allowed and leaves a line with the label alone.
    if (value) {
      value->set_halign(Gtk::ALIGN_END);
      // Only a plain label gets wrapping, right alignment and the heavier type; another kind of
      // widget keeps its own look and just sits at the end.
      if (auto* valueLabel = dynamic_cast<Gtk::Label*>(value)) {
        valueLabel->set_line_wrap(true);
        valueLabel->set_xalign(1);
        applyFixedStyle(*valueLabel, "label { font-weight: 600; }");
      }
      line.pack_start(*value, Gtk::PACK_SHRINK);
    }
    lines.pack_start(line, Gtk::PACK_SHRINK);
  }
  column_.pack_start(lines, Gtk::PACK_SHRINK);
  if (action) {
    action->set_margin_top(8);
    // In GTK the expand flag also counts for the parents, so a card with an action asks for spare
    // width unless a parent sets its own flag.
    action->set_hexpand(true);
    column_.pack_start(*action, Gtk::PACK_SHRINK);
  }
  add(column_);
  // This also shows the caller's values and action, even ones hidden before, unless they are
  // marked no-show-all.
  show_all_children();
}

}  // namespace app::office
