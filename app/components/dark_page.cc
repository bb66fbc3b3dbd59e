/*
 * Assembles a dark page from widgets the caller supplies, with the bar on top and the scrolling
 * content filling the rest. Call it once for a page, as a second call would connect the back
 * handler again.
 */
#include "components/dark_page.h"

#include <ui/color.h>

#include "components/fixed_style.h"
#include "components/theme/ops_dark.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {
constexpr fw::ui::Color kBarColour = fw::ui::Color::rgb(0x020617);
constexpr fw::ui::Color kPageColour = fw::ui::Color::rgb(0x0F172A);
}  // namespace

void layOutDarkPage(Gtk::Box& page, fw::ui::AppBar& bar, Gtk::ScrolledWindow& scroller, const std::string& listName,
                    Gtk::Widget& content, fw::ProviderContainer& container, fw::Router& router) {
  opsDark(page);
  applyFixedStyle(page, "* { background-color: " + kPageColour.css() + "; }");
  applyFixedStyle(bar, "* { background-color: " + kBarColour.css() + "; color: #FFFFFF; }");
  // Decided once, at layout; nothing here updates the button when the router changes later.
  bar.showBack(offersBackStep(container, router));
  // Captured by reference, so the container and the router must outlive the bar's signal.
  bar.signalBack().connect([&container, &router] { takeBackStep(container, router); });
  scroller.set_name(listName);
  // Without horizontal scrolling, the content's minimum width becomes part of the page's own.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.set_vexpand(true);
  scroller.add(content);
  page.pack_start(bar, Gtk::PACK_SHRINK);
  page.pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace app
