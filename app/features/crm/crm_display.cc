/*
 * Builds the small labels, pills, chips and rows of the CRM views, styling each through a CSS
 * string put together from its colours. Child widgets are managed, so the container they are
 * packed into owns them, and the references returned or kept here are non-owning. Most pieces are
 * finished once constructed; the chip alone changes later, by switching a CSS class and swapping
 * its content for an icon row.
 */
#include "features/crm/crm_display.h"

#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <cstdio>

#include "components/fixed_style.h"
#include "data/crm/crm_text.h"

namespace app::crm_ui {

namespace {

constexpr std::uint32_t kOrange = 0xFFF79527;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Ignores the colour's own top byte: the opacity comes from alpha alone. For 0xFFF79527 the
// channels are 0xF7, 0x95 and 0x27, written as 247, 149 and 39.
std::string rgba(std::uint32_t color, double alpha) {
  char text[48];
  std::snprintf(text, sizeof text, "rgba(%u, %u, %u, %.2f)", (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF,
                alpha);
  return text;
}

std::string css(std::uint32_t color) { return rgba(color, 1.0); }

// Sets a widget name only when one is given. The caller must pack the label, as nothing else takes
// ownership of it.
Gtk::Label& label(const std::string& text, const std::string& style, const std::string& name = {}) {
  auto& l = *Gtk::make_managed<Gtk::Label>(text);
  l.set_xalign(0);
  if (!name.empty()) l.set_name(name);
  applyFixedStyle(l, "label { " + style + " }");
  return l;
}

// Shared by Prop, Stat and Total, which differ in the value's style and name. An empty value is
// shown as it is; the dash is put in by Prop before the call.
void stacked(Gtk::Box& box, const std::string& caption, const std::string& value, const std::string& valueStyle,
             const std::string& valueName) {
  box.pack_start(label(caption, "color: #94A3B8; font-size: 12px;"), Gtk::PACK_SHRINK);
  box.pack_start(label(value, valueStyle, valueName), Gtk::PACK_SHRINK);
  box.show_all();
}

}  // namespace

// The separator is added only once something has been written, so skipped parts leave no stray
// dots: "", "a", "", "b" gives "a · b", and only empty parts give an empty string.
std::string joinedParts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

// The parameter css holds the caller's declarations and hides the helper function of the same name
// inside this body.
Gtk::Label& rowLine(const std::string& name, const std::string& text, const std::string& css, int lines) {
  auto& row = *Gtk::make_managed<Gtk::Label>(text);
  row.set_name(name);
  row.set_xalign(0);
  row.set_ellipsize(Pango::ELLIPSIZE_END);
  // GTK applies a line limit only to a label that both wraps and ellipsizes, so wrapping is turned
  // on together with it. A single line needs the ellipsis alone.
  if (lines > 1) {
    row.set_line_wrap(true);
    row.set_lines(lines);
  }
  applyFixedStyle(row, "label { " + css + " }");
  return row;
}

ValueRow::ValueRow(const std::string& caption, const std::string& value)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  auto& left = label(caption, "color: #94A3B8; font-size: 12px;");
  // A minimum width, with the height left natural: captions up to 118 px line their values up, and
  // a longer one pushes its value to the right.
  left.set_size_request(118, -1);
  // Keeps the caption level with the first line of a value that wraps.
  left.set_valign(Gtk::ALIGN_START);
  auto& right = label(value, "color: #FFFFFF; font-weight: 600;", "crm-value");
  right.set_line_wrap(true);
  pack_start(left, Gtk::PACK_SHRINK);
  pack_start(right, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

Tag::Tag(const std::string& text, std::uint32_t color) : Gtk::Label(text) {
  set_name("crm-tag");
  applyFixedStyle(*this, "label { color: " + css(color) + "; background-color: " + rgba(color, 0.12) +
                             "; border: 1px solid " + rgba(color, 0.40) +
                             "; border-radius: 999px; padding: 2px 8px; font-size: 11px; font-weight: 700; }");
}

// Differs from Tag in its opacities and in taking its widget name from the caller.
Pill::Pill(const std::string& text, std::uint32_t color, const std::string& name) : Gtk::Label(text) {
  set_name(name);
  applyFixedStyle(*this, "label { color: " + css(color) + "; background-color: " + rgba(color, 0.15) +
                             "; border: 1px solid " + rgba(color, 0.50) +
                             "; border-radius: 999px; padding: 2px 8px; font-size: 11px; font-weight: 700; }");
}

Prop::Prop(const std::string& caption, const std::string& value) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  stacked(*this, caption, value.empty() ? "—" : value, "color: #FFFFFF; font-size: 18px; font-weight: 800;",
          "crm-prop-value");
}

Stat::Stat(const std::string& caption, const std::string& value, std::optional<std::uint32_t> color)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  stacked(*this, caption, value, "color: " + css(color.value_or(kWhite)) + "; font-size: 18px; font-weight: 800;",
          "crm-stat-value");
}

Total::Total(const std::string& caption, const std::string& value, std::optional<std::uint32_t> color)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  stacked(*this, caption, value, "color: " + css(color.value_or(kWhite)) + "; font-size: 20px; font-weight: 800;",
          "crm-total-value");
}

Chip::Chip(const std::string& text, bool selected, std::function<void()> onTap, std::optional<std::uint32_t> accent)
    : Gtk::Button(text), selected_(selected) {
  const std::uint32_t color = accent.value_or(kOrange);
  // Both looks go into one style applied once; selecting later only toggles the class crm-chip-on,
  // so no CSS is rebuilt.
  applyFixedStyle(*this, "button { color: #6B7280; border: 1px solid #273449; background: #111A2C;"
                         " border-radius: 999px; font-weight: 700; }"
                         " button.crm-chip-on { color: " + css(color) + "; border: 1px solid " + css(color) +
                         "; background: #1C2A44; }");
  setSelected(selected);
  signal_clicked().connect(std::move(onTap));
}

// Changes the look and the flag without running the tap action. Repeating the current state does
// no harm, as GTK keeps a class once and ignores the removal of an absent one.
void Chip::setSelected(bool selected) {
  selected_ = selected;
  // The icon carries a style of its own with its own selected rule, so it needs the class as well
  // as the button. It is null until setIcon has run and is skipped then.
  for (Gtk::Widget* node : {static_cast<Gtk::Widget*>(this), icon_}) {
    if (!node) continue;
    if (selected)
      node->get_style_context()->add_class("crm-chip-on");
    else
      node->get_style_context()->remove_class("crm-chip-on");
  }
}

void Chip::setIcon(char32_t glyph, std::uint32_t color) {
  // A button holds a single child, so the text is read and the plain label taken out before the
  // row with icon and text goes in.
  const Glib::ustring text = get_label();
  remove();
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  icon.set_name("crm-chip-icon");
  applyFixedStyle(icon, "label { font-size: 14px; color: #94A3B8; } label.crm-chip-on { color: " + css(color) + "; }");
  text_ = Gtk::make_managed<Gtk::Label>(text);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  row.pack_start(*text_, Gtk::PACK_SHRINK);
  add(row);
  row.show_all();
  icon_ = &icon;
  // The new icon starts without the class, so the present state is applied again; icon_ must be
  // set by then.
  setSelected(selected_);
}

// Once there is an icon the text lives in text_, and set_label would put a plain label in place of
// the whole row.
void Chip::setText(const std::string& text) {
  if (text_)
    text_->set_text(text);
  else
    set_label(text);
}

CrmSheetSectionHead::CrmSheetSectionHead(const std::string& title, const std::string& buttonText,
                                         std::function<void()> onButton)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  pack_start(label(title, "color: #FFFFFF; font-weight: 800;", "crm-section-title"), Gtk::PACK_EXPAND_WIDGET);
  // With no button text there is no button: button() returns null and onButton is dropped. A
  // button without an action is still made, so the caller can connect to it through button().
  if (!buttonText.empty()) {
    button_ = Gtk::make_managed<Gtk::Button>(buttonText);
    button_->set_relief(Gtk::RELIEF_NONE);
    if (onButton) button_->signal_clicked().connect(std::move(onButton));
    pack_start(*button_, Gtk::PACK_SHRINK);
  }
  show_all();
}

QuoteLineRow::QuoteLineRow(const CrmQuoteLine& line, bool removable, std::function<void()> onRemove,
                           const std::string& removeKey, const std::string& removeTooltip)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column.pack_start(label(line.description, "color: #FFFFFF; font-weight: 700;"), Gtk::PACK_SHRINK);
  column.pack_start(label(crmMoney(line.quantity) + " " + line.unit + " × " + crmAmount(line.unitPrice),
                          "color: #94A3B8;", "crm-quote-line-detail"),
                    Gtk::PACK_SHRINK);
  pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  // The total is worked out here from the two fields, so it follows the detail line: a quantity of
  // 3 at 40 hands 120 to crmAmount.
  pack_start(label(crmAmount(line.quantity * line.unitPrice), "color: #FFFFFF; font-weight: 700;",
                   "crm-quote-line-total"),
             Gtk::PACK_SHRINK);
  // The callback and both remove strings matter only for a removable line. Pressing the button
  // changes nothing in this row; taking the line away is up to onRemove.
  if (removable) {
    auto& remove = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, removeTooltip);
    remove.set_name(removeKey);
    if (onRemove) remove.signal_clicked().connect(std::move(onRemove));
    pack_start(remove, Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace app::crm_ui
