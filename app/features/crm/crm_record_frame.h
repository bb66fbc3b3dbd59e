#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/crm/crm_activity.h"

namespace Gtk {
class Box;
class Label;
class Widget;
}  // namespace Gtk

namespace fw {
class ProviderContainer;
class Ref;
namespace ui {
class IconButton;
}
}  // namespace fw

// What the client's and the lead's record sheets share: their frame, the record's name,
// the close button, the wrapping notes and the activity log.
namespace app::crm_ui {

// A managed left-aligned label named `name` that wraps, in `color`.
Gtk::Label& noteLine(const std::string& name, const std::string& text, const std::string& color = "#94A3B8");

// The record's name in large white type, on up to two lines.
void styleRecordName(Gtk::Label& label, const std::string& name);

// `close` named `name` closes the sheet `sheet` stands in.
void closesItsSheet(fw::ui::IconButton& close, Gtk::Widget& sheet, const std::string& name);

// The sheet named `name` with its margins: the header, the call row, a separator, then
// the column in a list named `listName` that runs `pulled` when pulled down.
void frameRecordSheet(Gtk::Box& sheet, const std::string& name, Gtk::Widget& header, Gtk::Widget& callRow,
                      Gtk::Widget& column, const std::string& listName, std::function<void()> pulled);

// The log's place while the record is not there: its failure in red (named `failedName`,
// with one log line under `logPrefix`), or a spinner while it loads.
void showRecordLogWaiting(ViewSlot& log, fw::ProviderContainer& container, fw::Ref& ref,
                          const std::exception_ptr& failure, const std::string& failedName, const char* logPrefix);

// The record's activities, newest as given, or the note `emptyText` named `emptyName`.
void showRecordLog(ViewSlot& log, fw::ProviderContainer& container, const std::vector<CrmActivity>& activities,
                   const std::string& emptyName, const std::string& emptyText);

}  // namespace app::crm_ui
