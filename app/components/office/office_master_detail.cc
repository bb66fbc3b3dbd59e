/*
 * Lays out a list beside the open record and builds the page that shows a record on its own. The
 * width watch calls layOut, which shows or hides the divider and the detail side and resizes the
 * list; setDetail swaps the content of the detail side whether or not it is visible. A pane set on
 * a narrow window therefore appears as soon as the window becomes wide.
 */
#include "components/office/office_master_detail.h"

#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/app_bar.h>
#include <ui/find_widget.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <algorithm>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/ops_app_bar.h"

namespace app::office {

namespace {

// In place of a detail pane while no record is open.
Gtk::Widget& nothingSelected(const std::string& language) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box.set_name("office-nothing-selected");
  box.set_valign(Gtk::ALIGN_CENTER);
  box.set_halign(Gtk::ALIGN_CENTER);
  box.set_vexpand(true);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::hand);
  applyFixedStyle(icon, "label { color: #6B7280; font-size: 48px; }");
  auto& text = *Gtk::make_managed<Gtk::Label>(tr("offPickOne", language));
  applyFixedStyle(text, "label { color: #6B7280; }");
  text.set_line_wrap(true);
  text.set_justify(Gtk::JUSTIFY_CENTER);
  box.pack_start(icon, Gtk::PACK_SHRINK);
  box.pack_start(text, Gtk::PACK_SHRINK);
  return box;
}

}  // namespace

// width_ is the last member declared, so the widgets its callback touches are built before it and
// destroyed after it.
OfficeMasterDetail::OfficeMasterDetail(std::string language, Gtk::Widget& listPane, Gtk::Widget* detailPane,
                                       int maxListWidth)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      language_(std::move(language)),
      maxListWidth_(maxListWidth),
      detail_(detailPane),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name("office-master-detail");
  set_vexpand(true);
  list_.set_name("office-list-pane");
  list_.pack_start(listPane, Gtk::PACK_EXPAND_WIDGET);
  divider_.set_name("office-divider");
  applyFixedStyle(divider_, "separator { min-width: 1px; }");
  detailSide_.set_name("office-detail-pane");
  detailSide_.set_hexpand(true);
  // Keeps a show_all on an ancestor from revealing the divider and the detail side on a narrow
  // window; layOut alone shows them.
  divider_.set_no_show_all(true);
  detailSide_.set_no_show_all(true);
  pack_start(list_, Gtk::PACK_SHRINK);
  pack_start(divider_, Gtk::PACK_SHRINK);
  pack_start(detailSide_, Gtk::PACK_EXPAND_WIDGET);
  list_.show_all();
  fillDetailSide();
  layOut(width_.width());
}

void OfficeMasterDetail::setDetail(Gtk::Widget* detailPane) {
  // Without this return, the pane already shown would be released and then packed again.
  if (detailPane == detail_) return;
  detail_ = detailPane;
  fillDetailSide();
}

void OfficeMasterDetail::fillDetailSide() {
  fw::ui::releaseChildren(detailSide_);  // the pane before goes, as the placeholder does
  // A new placeholder each time, as the one before went with the released children.
  placeholder_ = detail_ ? nullptr : &nothingSelected(language_);
  Gtk::Widget& shown = detail_ ? *detail_ : *placeholder_;
  detailSide_.pack_start(shown, Gtk::PACK_EXPAND_WIDGET);
  shown.show_all();
}

void OfficeMasterDetail::layOut(int width) {
  wide_ = isOfficeWideWidth(width);
  if (wide_) {
    list_.set_hexpand(false);
    // The division is on integers: a wide width of 1200 gives 540, cut to 440 under the default
    // maximum.
    list_.set_size_request(std::min(width * 45 / 100, maxListWidth_), -1);
    // The packing options were fixed when list_ was packed, so they are switched together with its
    // own expand flag.
    child_property_expand(list_) = false;
    child_property_fill(list_) = false;
    divider_.show();
    detailSide_.show();
  } else {
    list_.set_hexpand(true);
    // −1 lifts the fixed width left by a wide layout.
    list_.set_size_request(-1, -1);
    child_property_expand(list_) = true;
    child_property_fill(list_) = true;
    divider_.hide();
    detailSide_.hide();
  }
}

void pushOfficeDetail(fw::Router& router, std::string title, std::function<Gtk::Widget*()> makePane) {
  // The title and makePane are moved into the callback, because the pane is built when the router
  // asks for the page.
  router.pushDetached("office-detail", [title = std::move(title), makePane = std::move(makePane)](
                                           fw::Router& pageRouter, const fw::RouteMatch&) -> Gtk::Widget* {
    auto& page = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    page.set_name("office-detail-page");
    fw::ui::AppBar& bar = opsAppBar("office-detail-bar", title);
    bar.showBack(true);
    fw::Router* back = &pageRouter;
    bar.signalBack().connect([back] { back->pop(); });
    if (auto* label = fw::ui::findWidgetAs<Gtk::Label>(bar, "office-detail-bar-title"))
      label->set_ellipsize(Pango::ELLIPSIZE_END);
    page.pack_start(bar, Gtk::PACK_SHRINK);
    // With no makePane, or a null pane, the page keeps only its bar.
    if (Gtk::Widget* pane = makePane ? makePane() : nullptr) page.pack_start(*pane, Gtk::PACK_EXPAND_WIDGET);
    page.show_all();
    return &page;
  });
}

}  // namespace app::office
