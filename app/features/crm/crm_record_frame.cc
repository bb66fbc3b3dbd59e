/*
 * Builds the parts the record sheets share and leaves their state to the callers. The frame is
 * packed into a sheet, while the log's slot is refilled: with a spinner or a failure until the
 * record is there, then with its activity rows. The labels and rows made here are managed, so the
 * container they are packed into owns them.
 */
#include "features/crm/crm_record_frame.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <log/debug_log.h>
#include <ui/icon_button.h>
#include <ui/modal_layer.h>

#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "features/crm/crm_activity_row.h"

namespace app::crm_ui {

Gtk::Label& noteLine(const std::string& name, const std::string& text, const std::string& color) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  // `color` is pasted into the style as it stands, so it must be a colour CSS can read, such as
  // #F87171.
  applyFixedStyle(label, "label { color: " + color + "; }");
  return label;
}

void styleRecordName(Gtk::Label& label, const std::string& name) {
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  // GTK applies the line limit only to a label that both wraps and ellipsizes, so the three
  // settings belong together.
  label.set_lines(2);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(label, "label { color: #FFFFFF; font-size: 20px; font-weight: 800; }");
}

void closesItsSheet(fw::ui::IconButton& close, Gtk::Widget& sheet, const std::string& name) {
  close.set_name(name);
  close.signal_clicked().connect([&sheet] {
    // The modal is looked up at the click, so the button can be wired before the sheet stands in
    // one. A click after the modal closed does nothing. `sheet` is held by reference and must live
    // as long as the button can be clicked.
    if (auto* modal = enclosingModal(sheet); modal && !modal->closed()) modal->close();
  });
}

void frameRecordSheet(Gtk::Box& sheet, const std::string& name, Gtk::Widget& header, Gtk::Widget& callRow,
                      Gtk::Widget& column, const std::string& listName, std::function<void()> pulled) {
  sheet.set_name(name);
  sheet.set_margin_start(16);
  sheet.set_margin_end(16);
  sheet.set_margin_bottom(8);
  sheet.pack_start(header, Gtk::PACK_SHRINK);
  sheet.pack_start(callRow, Gtk::PACK_SHRINK);
  sheet.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  sheet.pack_start(pullList(listName, column, std::move(pulled)), Gtk::PACK_EXPAND_WIDGET);
}

void showRecordLogWaiting(ViewSlot& log, fw::ProviderContainer& container, fw::Ref& ref,
                          const std::exception_ptr& failure, const std::string& failedName, const char* logPrefix) {
  // No failure means the record is still loading, so nothing is logged.
  if (!failure) return log.display(*Gtk::make_managed<LiveLoading>(container), false);
  fw::debugLog(logPrefix, "the record did not load");
  log.display(noteLine(failedName, failureText(ref, failure, "crmRecordFailed"), "#F87171"), false);
}

void showRecordLog(ViewSlot& log, fw::ProviderContainer& container, const std::vector<CrmActivity>& activities,
                   const std::string& emptyName, const std::string& emptyText) {
  auto& entries = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  if (activities.empty()) entries.pack_start(noteLine(emptyName, emptyText), Gtk::PACK_SHRINK);
  for (const CrmActivity& activity : activities)
    entries.pack_start(*Gtk::make_managed<CrmActivityRow>(container, activity), Gtk::PACK_SHRINK);
  // GTK 3 widgets start hidden, so the whole column is shown before it goes into the slot.
  entries.show_all();
  log.display(entries, false);
}

}  // namespace app::crm_ui
