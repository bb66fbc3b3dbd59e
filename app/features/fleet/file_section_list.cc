/*
 * Turns each section into a button whose click leads, through open(), to a page pushed on the
 * router. The list does not build the page itself: it hands the router a function that calls the
 * page builder it was given. titledPage() supplies one such builder, which makes a SectionPage,
 * and the section's content is created only when that page is.
 */
#include "features/fleet/file_section_list.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/card.h>
#include <ui/icon.h>

#include "components/fixed_style.h"
#include "components/ops_app_bar.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "components/theme/ops_dark.h"

namespace app {

namespace {

constexpr int kGap = 10;

// A section opened on its own: the bar with the title and a back step, the content below.
class SectionPage : public Gtk::Box {
 public:
  // The section is used only during construction, for its title and its content, so the reference
  // need not stay valid afterwards. The back label takes the language in force when the page is
  // built.
  SectionPage(fw::ProviderContainer& container, fw::Router& router, const FileSection& section)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
        container_(container),
        router_(router),
        bar_(opsAppBar("file-section-page-bar", section.title,
                       OpsAppBarParts{{}, nullptr, nullptr, tr("routeBack", container.read(localeProvider))})) {
    set_name("file-section-page");
    opsDark(*this);
    bar_.showBack(true);
    bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
    pack_start(bar_, Gtk::PACK_SHRINK);
    bar_.show();
    Gtk::Widget& content = section.content();
    content.set_vexpand(true);
    pack_start(content, Gtk::PACK_EXPAND_WIDGET);
    content.show();
  }

 private:
  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
};

}  // namespace

FileSectionList::FileSectionList(fw::Router& router, std::vector<FileSection> sections, FileSectionPage page)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, kGap),
      router_(router),
      sections_(std::move(sections)),
      page_(std::move(page)) {
  set_name(kKey);
  set_margin_start(12);
  set_margin_end(12);
  set_margin_top(kGap);
  set_margin_bottom(kGap);
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const FileSection& section = sections_[i];
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name("file-section-" + section.title);
    button->set_relief(Gtk::RELIEF_NONE);
    auto* card = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 12);
    card->pack_start(*Gtk::make_managed<fw::ui::Icon>(section.icon), Gtk::PACK_SHRINK);
    auto* title = Gtk::make_managed<Gtk::Label>(section.title);
    title->set_xalign(0.0f);
    title->set_ellipsize(Pango::ELLIPSIZE_END);
    applyFixedStyle(*title, "* { font-weight: 700; }");
    card->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
    auto* chevron = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
    card->pack_start(*chevron, Gtk::PACK_SHRINK);
    button->add(*card);
    // The button keeps the index rather than a reference to the section, and open() looks the
    // section up at the time of the click.
    button->signal_clicked().connect([this, i] { open(i); });
    pack_start(*button, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

void FileSectionList::open(std::size_t index) {
  // An index past the end does nothing, and neither does a list without a page builder: calling an
  // empty std::function would throw.
  if (index >= sections_.size() || !page_) return;
  // The section and the builder are copied into the route's function, so it does not depend on
  // this list when the router runs it.
  FileSection section = sections_[index];
  router_.pushDetached("file-section-" + section.title,
                       [page = page_, section](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
                         return page(router, section);
                       });
}

FileSectionPage FileSectionList::titledPage(fw::ProviderContainer& container) {
  // The pointer to the container travels with every copy of this function, including those held by
  // routes, so the container must outlive them all and the pages they make.
  return [container = &container](fw::Router& router, const FileSection& section) -> Gtk::Widget* {
    return Gtk::make_managed<SectionPage>(*container, router, section);
  };
}

}  // namespace app
