/*
 * Drives the build cycle of a record's pane. start(), or a change in a watched value, makes `ref_`
 * run its callback, which refreshes the language and the time zone and then calls the derived
 * class's build(). That build hands one view at a time to `body_`: loading, failure or the
 * scrolled sections.
 */
#include "components/office/office_record_pane.h"

#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <state/provider_container.h>

#include <string>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "components/live_loading.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"

namespace app::office {

OfficeRecordPane::OfficeRecordPane(fw::ProviderContainer& container, std::string id, const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      id_(std::move(id)),
      ref_(container,
           [this] {
             // Both are watched ahead of build(), so a change in either builds the pane again even
             // if the derived class reads neither.
             language_ = ref_.watch(localeProvider);
             zone_ = ref_.watch(orgTimezoneProvider);
             build();
           }),
      width_(*this, [this](int width) {
        // `compact_` stays -1 until a build calls compactNow(), so earlier width reports do
        // nothing. After that only a change of side counts: with 1 stored, another compact width
        // is ignored.
        if (compact_ >= 0 && (compact_ == 1) != isOfficeCompactWidth(width)) ref_.rebuild();
      }) {
  set_name(name);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

bool OfficeRecordPane::compactNow() {
  const bool compact = isOfficeCompact(*this);
  compact_ = compact ? 1 : 0;
  return compact;
}

Gtk::Box& OfficeRecordPane::paddedColumn(int spacing) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(24);
  return column;
}

void OfficeRecordPane::showColumn(Gtk::Widget& column) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // The column can't scroll sideways, so its minimum width becomes the pane's.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  scroller.show_all();
  body_.display(scroller);
}

void OfficeRecordPane::showFailure(const std::exception_ptr& error, const char* logPrefix, const char* what,
                                   std::function<void()> retry) {
  fw::logFailure(logPrefix, std::string(what) + " did not load", error);
  body_.display(*Gtk::make_managed<supply::SupplyErrorView>(language_, error, std::move(retry)));
}

void OfficeRecordPane::showLoading() { body_.display(*Gtk::make_managed<LiveLoading>(container_)); }

}  // namespace app::office
