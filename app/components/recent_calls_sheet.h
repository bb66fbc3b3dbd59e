#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/icon.h>
#include <ui/row_list.h>

#include <cstddef>
#include <vector>

#include "components/phone_contacts.h"

namespace app {

// The content of the sheet listing the recent calls: a header, then one row per call
// (a type icon, the name or else the phone, the phone and, when known, the call's day and
// time). Choosing a row closes the sheet with that call's index (std::size_t) in `calls`.
// It never grows beyond 560 high; the list scrolls then. Widget names: recent-call-<index>,
// recent-call-<index>-icon.
class RecentCallsSheet : public Gtk::Box {
 public:
  static constexpr int kMaxHeight = 560;

  // The container must outlive the sheet.
  RecentCallsSheet(fw::ProviderContainer& container, std::vector<RecentPhoneCall> calls);

  // The glyph and the colour of a call's type ("missed" red, anything else teal).
  static char32_t glyphFor(const std::string& type);
  static bool alarming(const std::string& type) { return type == "missed"; }
  // The second line under the phone: the day and the time, empty for an unknown date.
  static std::string whenText(const RecentPhoneCall& call, const std::string& language);

  void choose(std::size_t index);

 private:
  void build();
  Gtk::Widget& iconFor(const RecentPhoneCall& call, std::size_t index);

  std::vector<RecentPhoneCall> calls_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 10};
  fw::ui::Icon headerIcon_;
  Gtk::Label title_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::RowList rows_{"recent-calls"};
  fw::WidgetRef ref_;
};

}  // namespace app
