/*
 * Builds the widgets that the lab's lists are made of. Each is created with make_managed and
 * returned by reference, so the GTK container it is packed into takes ownership and the caller
 * must not delete it. labCard makes its title and lines through labText, and the CSS is attached
 * widget by widget through applyFixedStyle.
 */
#include "features/lab/lab_card.h"

#include <gtkmm/button.h>
#include <ui/color.h>
#include <ui/icon.h>

#include "components/fixed_style.h"

namespace app {

Gtk::Box& labColumn(int spacing, int bottom) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(bottom);
  return column;
}

Gtk::Label& labText(const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  // The css is put inside a rule here, so it must hold bare declarations, without a selector or
  // braces.
  if (!css.empty()) applyFixedStyle(label, "* { " + css + " }");
  return label;
}

Gtk::Widget& labCard(const std::string& name, Gtk::Widget* leading, const std::string& title,
                     const std::vector<LabCardLine>& lines, Gtk::Widget* trailing, std::function<void()> tap) {
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  if (leading) {
    leading->set_valign(Gtk::ALIGN_START);
    card.pack_start(*leading, Gtk::PACK_SHRINK);
  }
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& heading = labText(title, "font-weight: 800;");
  heading.set_name(name + "-title");
  texts.pack_start(heading, Gtk::PACK_SHRINK);
  // n counts only the lines shown, so the widget names have no gaps: the texts "a", "", "b" become
  // -line-0 and -line-1.
  int n = 0;
  for (const LabCardLine& line : lines) {
    if (line.text.empty()) continue;
    // The line's own css comes last, so it wins over the small size and the opacity set before it.
    auto& label = labText(line.text, "font-size: 12px; opacity: 0.85; " + line.css);
    label.set_name(name + "-line-" + std::to_string(n++));
    texts.pack_start(label, Gtk::PACK_SHRINK);
  }
  card.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  if (trailing) {
    trailing->set_valign(Gtk::ALIGN_CENTER);
    card.pack_end(*trailing, Gtk::PACK_SHRINK);
  }
  const std::string style = "border-radius: 12px; padding: 12px; background-image: none; "
                            "background-color: rgba(255,255,255,0.05);";
  // Name and style go to the outermost widget alone: the box when there is nothing to tap,
  // otherwise the button around it. Styling both would double the padding and lay the tint on
  // twice.
  if (!tap) {
    card.set_name(name);
    applyFixedStyle(card, "* { " + style + " }");
    return card;
  }
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  button.add(card);
  applyFixedStyle(button, "button { " + style + " }");
  button.signal_clicked().connect(std::move(tap));
  return button;
}

Gtk::Widget& labEmptyView(const std::string& message, const std::optional<std::string>& hint) {
  std::string text = message;
  if (hint && !hint->empty()) text += "\n" + *hint;
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name("qc-empty");
  label.set_justify(Gtk::JUSTIFY_CENTER);
  label.set_line_wrap(true);
  label.set_margin_top(48);
  label.set_halign(Gtk::ALIGN_CENTER);
  applyFixedStyle(label, "* { opacity: 0.8; }");
  return label;
}

Gtk::Widget& labGlyph(char32_t glyph, std::optional<std::uint32_t> rgb) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  std::string css = "font-size: 18px;";
  if (rgb) css += " color: " + fw::ui::Color::rgb(*rgb).css() + ";";
  applyFixedStyle(icon, "* { " + css + " }");
  return icon;
}

}  // namespace app
