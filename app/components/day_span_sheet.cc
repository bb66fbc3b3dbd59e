/*
 * Puts a date-range picker into a sheet and waits for the sheet to close. The picker's two signals
 * close the layer around it, with the span or with nothing, and that answer comes back as the
 * result.
 */
#include "components/day_span_sheet.h"

#include <ui/modal_layer.h>

#include <any>
#include <vector>

#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"

namespace app {

fw::Task<std::optional<fw::ui::DaySpan>> pickDaySpan(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     std::string key, Glib::ustring title,
                                                     fw::ui::DateRangeTexts texts, Glib::Date first, Glib::Date last,
                                                     fw::ui::DaySpan initial) {
  auto* picker = Gtk::make_managed<fw::ui::DateRangePicker>(key, texts, first, last, initial);
  picker->signalConfirmed().connect([picker](fw::ui::DaySpan span) {
    // The layer is looked up at the press, because the sheet is built only after this handler is
    // connected.
    if (auto* layer = enclosingModal(*picker)) layer->close(span);
  });
  picker->signalCancelled().connect([picker] {
    if (auto* layer = enclosingModal(*picker)) layer->close();
  });
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, title, std::vector<Gtk::Widget*>{picker});
  fw::Task<std::any> closing = showOpsSheet(context, sheet);
  const std::any answer = co_await std::move(closing);
  // An answer that holds no DaySpan makes this cast null rather than throw.
  if (const auto* span = std::any_cast<fw::ui::DaySpan>(&answer)) co_return *span;
  co_return std::nullopt;
}

}  // namespace app
