/*
 * Builds a list card from top to bottom in its constructor: a head with the title and optional
 * badge, then the detail lines, then the actions. Parts without content are not packed, and the
 * badge accessor reads the badge's presence from whether it has a parent. The detail labels are
 * found again through the box that holds them.
 */
#include "components/fleet_row_card.h"

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {
constexpr char kTitleCss[] = "* { font-size: 15pt; font-weight: 800; }";
constexpr int kBadgeFillPercent = 16;
}  // namespace

FleetRowCard::FleetRowCard(const Glib::ustring& title, std::optional<Glib::ustring> badge,
                           std::optional<fw::ui::Color> badgeColour, const std::vector<Glib::ustring>& details,
                           const std::vector<Gtk::Widget*>& actions)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 6) {
  set_name(kKey);
  title_.set_text(title);
  title_.set_xalign(0);
  title_.set_line_wrap(true);
  applyFixedStyle(title_, kTitleCss);
  head_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  if (badge) {
    // A badge without a colour gets the default one; a colour without a badge has no effect.
    const fw::ui::Color colour = badgeColour.value_or(kDefaultBadge);
    badge_.set_name(kBadgeKey);
    badge_.set_text(*badge);
    // Keeps the badge level with the top of the title when a long title wraps over several lines.
    badge_.set_valign(Gtk::ALIGN_START);
    applyFixedStyle(badge_, "* { color: " + colour.css() +
                                "; background-color: " + colour.withAlpha(kBadgeFillPercent).css() +
                                "; border-radius: 12px; padding: 3px 8px; font-size: 12pt; font-weight: 700; }");
    head_.pack_end(badge_, Gtk::PACK_SHRINK);
  }
  pack_start(head_, Gtk::PACK_SHRINK);
  for (const auto& line : details) {
    auto* label = Gtk::make_managed<Gtk::Label>(line);
    label->set_xalign(0);
    label->set_line_wrap(true);
    applyFixedStyle(*label, "* { color: " + KavriColors::slate.css() + "; font-size: 13pt; }");
    details_.pack_start(*label, Gtk::PACK_SHRINK);
  }
  // Packed only when it has lines, since an empty box would still add the card's spacing of 6
  // between its neighbours.
  if (!details.empty()) pack_start(details_, Gtk::PACK_SHRINK);
  if (!actions.empty()) {
    // A row of its own, at the end: a flow box here gave its columns widths it had not
    // computed (a single action got a few pixels and read "Ter…").
    actions_.set_halign(Gtk::ALIGN_END);
    // Packed in the order given, so the last action sits nearest the end edge.
    for (Gtk::Widget* action : actions) actions_.pack_start(*action, Gtk::PACK_SHRINK);
    pack_start(actions_, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

std::vector<Gtk::Label*> FleetRowCard::detailLabels() {
  std::vector<Gtk::Label*> labels;
  // details_ holds only the labels packed by the constructor, so each cast succeeds and the order
  // is that of the detail lines.
  for (Gtk::Widget* child : details_.get_children()) labels.push_back(dynamic_cast<Gtk::Label*>(child));
  return labels;
}

}  // namespace app
