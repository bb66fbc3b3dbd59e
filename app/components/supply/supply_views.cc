#include "components/supply/supply_views.h"

#include <ui/empty_state.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "data/supply/supply_error.h"
#include "data/supply/supply_labels.h"

namespace app::supply {

namespace {

char32_t errorGlyph(SupplyErrorKind kind) {
  return kind == SupplyErrorKind::offline ? fw::ui::lucide::cloudOff : fw::ui::lucide::info;
}

std::string errorMessage(const std::string& language, const std::exception_ptr& error, SupplyErrorKind kind) {
  return kind == SupplyErrorKind::notFound ? tr("supNotDeployed", language) : supplyErrorText(language, error);
}

}  // namespace

SupplyErrorView::SupplyErrorView(const std::string& language, const std::exception_ptr& error,
                                 std::function<void()> retry)
    : fw::ui::ErrorState("supply-error", errorGlyph(mapSupplyError(error).kind), "",
                         errorMessage(language, error, mapSupplyError(error).kind), tr("offRetry", language)),
      retry_(std::move(retry)) {
  signalRetry().connect([this] {
    if (retry_) retry_();
  });
}

SupplyEmpty::SupplyEmpty(const std::string& language, const std::string& messageKey, std::optional<char32_t> glyph) {
  set_name("supply-empty");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& state = *Gtk::make_managed<fw::ui::EmptyState>("supply-empty", glyph.value_or(fw::ui::lucide::inbox), "",
                                                       tr(messageKey, language));
  state.set_margin_top(48);
  column_.pack_start(state, Gtk::PACK_SHRINK);
  add(column_);
  // A column one pixel taller than the view always has somewhere to scroll.
  signal_size_allocate().connect([this](Gtk::Allocation& allocation) { keepScrollable(allocation); });
  show_all_children();
}

void SupplyEmpty::keepScrollable(Gtk::Allocation& allocation) {
  if (allocation.get_height() == fitted_) return;
  fitted_ = allocation.get_height();
  column_.set_size_request(-1, fitted_ + 1);
}

}  // namespace app::supply
