/*
 * Builds the two-part body of a list row and returns both the box to pack and the facts label
 * inside it, so a caller can reach that label without searching the row.
 */
#include "components/office/office_status_row.h"

#include "components/supply/status_pill.h"
#include "components/supply/supply_tiles.h"

namespace app::office {

OfficeStatusRow officeStatusRow(const std::string& title, const std::string& facts, const std::string& language,
                                const std::string& statusPrefix, const std::string& status,
                                const std::string& factsStyle) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The title takes the spare width and is clipped, so a long one doesn't push the pill off the
  // end.
  top.pack_start(supply::clippedLabel(title, 1, "font-weight: 700;"), Gtk::PACK_EXPAND_WIDGET);
  top.pack_start(*Gtk::make_managed<supply::StatusPill>(language, statusPrefix, status), Gtk::PACK_SHRINK);
  column.pack_start(top, Gtk::PACK_SHRINK);
  Gtk::Label& line = supply::clippedLabel(facts, 2, factsStyle);
  column.pack_start(line, Gtk::PACK_SHRINK);
  return {&column, &line};
}

}  // namespace app::office
