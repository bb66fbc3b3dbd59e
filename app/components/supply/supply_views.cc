/*
 * Provides the two views that stand in for a supply list, one for a failure and one for no rows.
 * The failure view maps the exception to a kind, which picks the icon and the text. The empty view
 * keeps its column slightly taller than itself, so that edge overshoot works with nothing to
 * scroll.
 */
#include "components/supply/supply_views.h"

#include <ui/empty_state.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/supply/supply_error.h"
#include "data/supply/supply_labels.h"

namespace app::supply {

namespace {

char32_t errorGlyph(SupplyErrorKind kind) {
  return kind == SupplyErrorKind::offline ? fw::ui::lucide::cloudOff : fw::ui::lucide::info;
}

// A not-found failure gets its own text here; the other kinds share the general wording.
std::string errorMessage(const std::string& language, const std::exception_ptr& error, SupplyErrorKind kind) {
  return kind == SupplyErrorKind::notFound ? tr("supNotDeployed", language) : supplyErrorText(language, error);
}

// The view's icon in grey at `size`.
void greyIcon(Gtk::Box& view, int size) {
  // Looks at direct children only; an icon nested deeper would keep its own style.
  for (Gtk::Widget* child : view.get_children())
    if (auto* icon = dynamic_cast<fw::ui::Icon*>(child))
      applyFixedStyle(*icon, "label { color: #6B7280; font-size: " + std::to_string(size) + "px; }");
}

}  // namespace

// The error is mapped inside the base initialiser, since no member of this class exists at that
// point.
SupplyErrorView::SupplyErrorView(const std::string& language, const std::exception_ptr& error,
                                 std::function<void()> retry)
    : fw::ui::ErrorState("supply-error", errorGlyph(mapSupplyError(error).kind), "",
                         errorMessage(language, error, mapSupplyError(error).kind), tr("offRetry", language)),
      retry_(std::move(retry)) {
  greyIcon(*this, 48);
  signalRetry().connect([this] {
    // An empty callback makes the button do nothing instead of throwing.
    if (retry_) retry_();
  });
}

SupplyEmpty::SupplyEmpty(const std::string& language, const std::string& messageKey, std::optional<char32_t> glyph) {
  set_name("supply-empty");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& state = *Gtk::make_managed<fw::ui::EmptyState>("supply-empty", glyph.value_or(fw::ui::lucide::inbox), "",
                                                       tr(messageKey, language));
  state.set_margin_top(48);
  greyIcon(state, 48);
  column_.pack_start(state, Gtk::PACK_SHRINK);
  add(column_);
  // A column one pixel taller than the view always has somewhere to scroll.
  signal_size_allocate().connect([this](Gtk::Allocation& allocation) { keepScrollable(allocation); });
  show_all_children();
}

// At a height of 600 the column asks for 601, leaving one pixel to scroll. The new size request
// causes another allocation, and the comparison with fitted_ ends that cycle once the height
// repeats. The initial -1 matches no real height, so the first allocation is always handled.
void SupplyEmpty::keepScrollable(Gtk::Allocation& allocation) {
  if (allocation.get_height() == fitted_) return;
  fitted_ = allocation.get_height();
  column_.set_size_request(-1, fitted_ + 1);
}

}  // namespace app::supply
