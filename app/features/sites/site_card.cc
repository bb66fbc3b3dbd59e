/*
 * Builds a tappable card for one site from a plain Content value: a coloured pin, a title with its
 * badges, and grey text lines below. Everything happens in the constructor, which copies the
 * content into child widgets and keeps no link to it. A changed site therefore needs a new card.
 */
#include "features/sites/site_card.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <cstdio>

#include "components/fixed_style.h"
#include "components/site_sheet_kit.h"
#include "components/pending_badge.h"

namespace app {

namespace {

// Badge colours as 0xRRGGBB, the same form that hexColor() expects for the icon.
constexpr std::uint32_t kGeofencedColor = 0x14B8A7;
constexpr std::uint32_t kArchivedColor = 0xF87171;
constexpr std::uint32_t kUnpinnedColor = 0x94A3B8;

// Turns a number into a CSS colour. The mask drops anything above 24 bits and the padding keeps
// six digits, so 0xFF14B8A7 gives "#14B8A7" and 0xFF gives "#0000FF". The result is 7 characters
// and a terminator, well within the buffer.
std::string hexColor(std::uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", color & 0xFFFFFF);
  return text;
}

}  // namespace

SiteCard::SiteCard(fw::ProviderContainer& container, const Content& content, const std::string& language,
                   std::function<void()> onTap) {
  set_name("site-card-" + content.siteId);
  set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::mapPin);
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "label { color: " + hexColor(content.iconColor) + "; font-size: 22px; }");
  row.pack_start(icon, Gtk::PACK_SHRINK);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // A site without a title shows a dash, so the card keeps its heading line.
  auto& title = *Gtk::make_managed<Gtk::Label>(content.title.empty() ? "—" : content.title);
  title.set_name("site-card-title");
  title.set_xalign(0);
  title.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(title, "label { color: #FFFFFF; font-weight: 800; }");
  head.pack_start(title, Gtk::PACK_SHRINK);
  // The badge is looked up by table and id together, so content.table must name the table that
  // siteId belongs to.
  head.pack_start(*Gtk::make_managed<PendingBadge>(container, content.table, content.siteId), Gtk::PACK_SHRINK);
  // The three flags are independent, so a card can carry several badges, in this fixed order. Only
  // this one also passes the key of a note.
  if (content.geofenced)
    head.pack_start(*Gtk::make_managed<SiteBadge>("sitesGeofenced", kGeofencedColor, language, "sitesGeofencedNote"),
                    Gtk::PACK_SHRINK);
  if (content.archived)
    head.pack_start(*Gtk::make_managed<SiteBadge>("sitesArchived", kArchivedColor, language), Gtk::PACK_SHRINK);
  if (content.unpinned)
    head.pack_start(*Gtk::make_managed<SiteBadge>("sitesNoPin", kUnpinnedColor, language), Gtk::PACK_SHRINK);
  column.pack_start(head, Gtk::PACK_SHRINK);
  // One label per entry, in the given order; an empty list leaves just the heading row.
  for (const auto& line : content.lines) {
    auto& label = *Gtk::make_managed<Gtk::Label>(line);
    label.set_xalign(0);
    label.set_line_wrap(true);
    label.set_name("site-card-line");
    applyFixedStyle(label, "label { color: #94A3B8; }");
    column.pack_start(label, Gtk::PACK_SHRINK);
  }
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  add(row);
  // Shows the row and what is in it but not the button itself, so whoever places the card still
  // has to show it.
  row.show_all();
  signal_clicked().connect(std::move(onTap));
}

}  // namespace app
