/*
 * Builds the number-and-status line at the top of a detail pane from plain strings and keeps no
 * pointer to what it made, so the widgets live as long as the container the returned box is packed
 * into.
 */
#include "components/office/office_pane_head.h"

#include <gtkmm/label.h>

#include "components/fixed_style.h"
#include "components/supply/status_pill.h"

namespace app::office {

Gtk::Box& officePaneHead(const std::string& numberName, const std::string& number, const std::string& language,
                         const std::string& statusPrefix, const std::string& status) {
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& label = *Gtk::make_managed<Gtk::Label>(number.empty() ? "—" : number);
  label.set_name(numberName);
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_selectable(true);
  applyFixedStyle(label, "label { font-size: 22pt; font-weight: 900; }");
  head.pack_start(label, Gtk::PACK_SHRINK);
  auto& pill = *Gtk::make_managed<supply::StatusPill>(language, statusPrefix, status);
  // Without this the pill would stretch to the row's height when a long number wraps.
  pill.set_valign(Gtk::ALIGN_CENTER);
  head.pack_start(pill, Gtk::PACK_SHRINK);
  return head;
}

}  // namespace app::office
