/*
 * Lays out a supply screen as a bar, a body that shows one view at a time, and optional buttons.
 * Derived screens pass their loaded value through settled() or kept(), which put up the failure or
 * loading view themselves, and then call showContent() or showEmpty() when there is something to
 * draw. Each view is built anew as a managed widget and handed to the body.
 */
#include "components/supply/supply_page.h"

#include <log/debug_log.h>
#include <state/provider_container.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/floating_add_button.h"
#include "components/live_loading.h"
#include "components/supply/refresh_list.h"
#include "components/supply/supply_views.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr int kMaxWidth = 860;

}  // namespace

// The margins are worked out for the moment of the call and do not follow later changes of the
// window by themselves.
void padSupplyColumn(Gtk::Widget& column, const Gtk::Widget& context, int bottom) {
  const ContentPadding padding = centeredContentPadding(context, 16, bottom, kMaxWidth);
  column.set_margin_start(padding.left);
  column.set_margin_end(padding.right);
  column.set_margin_top(padding.top);
  column.set_margin_bottom(padding.bottom);
}

SupplyPage::SupplyPage(fw::ProviderContainer& container, fw::Router& router, const std::string& name,
                       const std::string& barName, const Glib::ustring& title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(barName, title, tr("routeBack", container.read(localeProvider))) {
  set_name(name);
  // Whether a way back exists is asked once, at construction; the step itself is decided when the
  // button is pressed.
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  overlay_.add(body_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
}

void SupplyPage::addFloating(fw::ui::ActionButton& button) {
  placeFloatingAddButton(button);
  // Overlaid on the body alone, so the button never covers the bar or the foot.
  overlay_.add_overlay(button);
}

void SupplyPage::addFoot(BigButton& button) {
  // Keeps a show_all() on the screen from revealing the button; the screen has to show it
  // explicitly.
  button.set_no_show_all(true);
  button.set_margin_start(16);
  button.set_margin_end(16);
  button.set_margin_bottom(12);
  // Packed at the end, so the foot takes its height from the body instead of covering it.
  pack_end(button, Gtk::PACK_SHRINK);
}

void SupplyPage::showFailure(const std::exception_ptr& failure, std::function<void()> retry, const char* logPrefix,
                             const char* what) {
  fw::logFailure(logPrefix, what, failure);
  body_.display(*Gtk::make_managed<SupplyErrorView>(container_.read(localeProvider), failure, std::move(retry)));
}

void SupplyPage::showLoading() { body_.display(*Gtk::make_managed<LiveLoading>(container_)); }

void SupplyPage::showEmpty(const std::string& messageKey, char32_t glyph, std::function<void()> reload) {
  auto& empty = *Gtk::make_managed<SupplyEmpty>(container_.read(localeProvider), messageKey, glyph);
  refreshOnF5(empty, reload);
  // The empty view is a scroller itself, so its own overshoot is used instead of wrapping it with
  // refreshList(). Overshoots of the bottom edge are ignored.
  empty.signal_edge_overshot().connect([reload](Gtk::PositionType position) {
    if (position == Gtk::POS_TOP) reload();
  });
  body_.display(empty);
}

// `content` must not have a parent yet. Each call makes a new list around it, so the scroll
// position and the pull state start afresh.
void SupplyPage::showContent(const std::string& name, Gtk::Widget& content, std::function<void()> reload) {
  content.show_all();
  body_.display(refreshList(name, content, std::move(reload)));
}

}  // namespace app::supply
