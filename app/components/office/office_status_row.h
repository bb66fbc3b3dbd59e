#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

namespace app::office {

// The body of a register's row: `title` in bold on one line with the status pill of
// `status` (its text under `statusPrefix`) at the end, and `facts` under them on two lines
// at most, in `factsStyle`. Both widgets are managed.
struct OfficeStatusRow {
  Gtk::Box* column = nullptr;
  Gtk::Label* facts = nullptr;
};
OfficeStatusRow officeStatusRow(const std::string& title, const std::string& facts, const std::string& language,
                                const std::string& statusPrefix, const std::string& status,
                                const std::string& factsStyle = "color: #6B7280;");

}  // namespace app::office
