#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "components/supply/qty_stepper.h"

namespace app::supply {

// What the head of a receipt's page shows: its number in large type, the pill of its
// status when given, and a line of facts in grey under them (none when empty).
struct ReceiptHeading {
  std::string name;        // the head's widget name
  std::string numberName;  // the number's widget name
  std::string number;
  std::string pillPrefix;  // the status pill's key prefix; no pill when empty
  std::string status;
  std::string factsName;  // the facts line's widget name
  std::string facts;
};
Gtk::Widget& receiptHeader(const ReceiptHeading& heading, const std::string& language);

// The card of one line being received or checked: a framed box named `name` with the
// line's description in bold (`titleCss` adds to it) and a line of detail in grey; the
// screen packs its quantity stepper and presets under them.
class ReceiptLineCard : public Gtk::Box {
 public:
  ReceiptLineCard(const std::string& name, const std::string& description, const std::string& titleCss,
                  const std::string& detail, int detailLines);

  Gtk::Label& detail() { return *detail_; }

  // A button with `text` (after `glyph` when given) that sets `stepper` to `value` and
  // passes it on to `set`, as typing it would.
  static Gtk::Button& presetButton(const std::string& name, const std::string& text, std::optional<char32_t> glyph,
                                   QtyStepper& stepper, double value, std::function<void(double)> set);

 private:
  Gtk::Label* detail_ = nullptr;
};

}  // namespace app::supply
