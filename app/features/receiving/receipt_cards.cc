/*
 * Builds the widgets that the receiving and the checking screen share: the head of a receipt's
 * page, the framed card of one line and its preset buttons. They hold no quantities themselves; a
 * preset hands its value to the stepper and to the callback of the screen, which keeps the
 * numbers.
 */
#include "features/receiving/receipt_cards.h"

#include <ui/icon.h>

#include "components/fixed_style.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_tiles.h"

namespace app::supply {

Gtk::Widget& receiptHeader(const ReceiptHeading& heading, const std::string& language) {
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  head.set_name(heading.name);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& number = clippedLabel(heading.number, 1, "font-size: 20pt; font-weight: 800;");
  number.set_name(heading.numberName);
  top.pack_start(number, Gtk::PACK_SHRINK);
  if (!heading.pillPrefix.empty())
    top.pack_start(*Gtk::make_managed<StatusPill>(language, heading.pillPrefix, heading.status), Gtk::PACK_SHRINK);
  head.pack_start(top, Gtk::PACK_SHRINK);
  if (!heading.facts.empty()) {
    auto& facts = clippedLabel(heading.facts, 2, "color: #6B7280;");
    facts.set_name(heading.factsName);
    head.pack_start(facts, Gtk::PACK_SHRINK);
  }
  head.set_margin_bottom(6);
  return head;
}

ReceiptLineCard::ReceiptLineCard(const std::string& name, const std::string& description,
                                 const std::string& titleCss, const std::string& detail, int detailLines)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  set_name(name);
  applyFixedStyle(*this, "box { border: 1px solid #E5E7EB; border-radius: 10px; padding: 12px; }");
  // titleCss is put in front of the weight, so it must be empty or end with a semicolon, as in
  // "font-size: 16pt;".
  pack_start(clippedLabel(description, 2, titleCss + " font-weight: 700;"), Gtk::PACK_SHRINK);
  detail_ = &clippedLabel(detail, detailLines, "color: #6B7280;");
  pack_start(*detail_, Gtk::PACK_SHRINK);
}

Gtk::Button& ReceiptLineCard::presetButton(const std::string& name, const std::string& text,
                                           std::optional<char32_t> glyph, QtyStepper& stepper, double value,
                                           std::function<void(double)> set) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  auto& inside = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (glyph) inside.pack_start(*Gtk::make_managed<fw::ui::Icon>(*glyph), Gtk::PACK_SHRINK);
  inside.pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  button.add(inside);
  // The stepper is held by reference and must live as long as the button; the callers pack both
  // into the same card. It is moved first, so the display already agrees when set lets the screen
  // redraw.
  button.signal_clicked().connect([&stepper, value, set = std::move(set)] {
    stepper.setValue(value);
    set(value);
  });
  return button;
}

}  // namespace app::supply
