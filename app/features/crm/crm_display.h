#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_quote.h"

// The small display pieces of the CRM's sheets and lists. Colours are 0xAARRGGBB.
namespace app::crm_ui {

// The non-empty parts joined with " · ".
std::string joinedParts(const std::vector<std::string>& parts);

// A managed left-aligned label named `name`, cut with an ellipsis after `lines` lines, in
// the CSS declarations `css`.
Gtk::Label& rowLine(const std::string& name, const std::string& text, const std::string& css, int lines = 1);

// A grey label in a 118 px column, then the value in semi-bold, wrapping under itself.
class ValueRow : public Gtk::Box {
 public:
  ValueRow(const std::string& label, const std::string& value);
};

// A pill: bold small text in the colour on the colour at 12 %, a 1 px border at 40 %.
class Tag : public Gtk::Label {
 public:
  Tag(const std::string& text, std::uint32_t color);
};

// A fully rounded pill: bold small text in the colour on the colour at 15 %, a 1 px border
// at 50 %; named `name`.
class Pill : public Gtk::Label {
 public:
  Pill(const std::string& text, std::uint32_t color, const std::string& name);
};

// A grey label over a large bold value; "—" for an empty value. Widget name of the
// value: crm-prop-value.
class Prop : public Gtk::Box {
 public:
  Prop(const std::string& label, const std::string& value);
};

// A grey label over a large bold value in the colour (white when none). Widget name of
// the value: crm-stat-value.
class Stat : public Gtk::Box {
 public:
  Stat(const std::string& label, const std::string& value, std::optional<std::uint32_t> color = std::nullopt);
};

// The label over the value in a larger bold type, in the colour (white when none).
class Total : public Gtk::Box {
 public:
  Total(const std::string& label, const std::string& value, std::optional<std::uint32_t> color = std::nullopt);
};

// A bold choice chip without a check mark: selected, the label and border in the accent
// (orange when none) on 0xFF1C2A44; otherwise grey on 0xFF111A2C. Every tap runs the
// action, selected or not: the caller decides what a second tap means.
class Chip : public Gtk::Button {
 public:
  Chip(const std::string& label, bool selected, std::function<void()> onTap,
       std::optional<std::uint32_t> accent = std::nullopt);

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  // Puts a small icon before the label, in `color` while selected and grey otherwise.
  void setIcon(char32_t glyph, std::uint32_t color);
  void setText(const std::string& text);

 private:
  bool selected_;
  Gtk::Label* text_ = nullptr;
  Gtk::Widget* icon_ = nullptr;
};

// A section title in bold across the width, with an optional text button at its end.
class CrmSheetSectionHead : public Gtk::Box {
 public:
  CrmSheetSectionHead(const std::string& title, const std::string& buttonText = {},
                      std::function<void()> onButton = {});

  Gtk::Button* button() { return button_; }

 private:
  Gtk::Button* button_ = nullptr;
};

// One quote line: its description over "quantity unit × unit price", the line total at
// the end, and when removable a close button named `removeKey` whose tooltip is
// `removeTooltip`.
class QuoteLineRow : public Gtk::Box {
 public:
  QuoteLineRow(const CrmQuoteLine& line, bool removable, std::function<void()> onRemove, const std::string& removeKey,
               const std::string& removeTooltip);
};

}  // namespace app::crm_ui
