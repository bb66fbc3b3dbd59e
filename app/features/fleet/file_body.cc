/*
 * Shows one of three layouts in a vertical box: a locked notice, a scrolling column of cards, or
 * tabs. Each show method starts with clear(), which releases the body's children and empties the
 * tab records. The tab keys, sections and pages are parallel vectors that showTabs fills together,
 * and fillTab uses a tab's index to build its content on first selection. Separately, each size
 * allocation is reduced to a wide or narrow flag, and a change of that flag posts the callback
 * given by the owner.
 */
#include "features/fleet/file_body.h"

#include <async/main_loop.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <ui/release_child.h>
#include <ui/tabs.h>

#include "features/fleet/file_section_list.h"

namespace app {

FileBody::FileBody(std::string key, Gtk::Box& barBottom, std::function<void()> onWidthChange)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      key_(std::move(key)),
      barBottom_(barBottom),
      onWidthChange_(std::move(onWidthChange)) {}

FileBody::~FileBody() = default;

void FileBody::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  int width = allocation.get_width();
  // The body can be narrower than its window, so the window's width decides. The body's own width
  // stands in while it has no window or the window is not realized.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()); window && window->get_realized())
    width = window->get_allocated_width();
  const bool wide = width >= kWideFrom;
  // An empty wide_ equals neither true nor false, so the first allocation always gets past this
  // line and posts the callback. After that only a crossing does: 590 to 599 stays narrow and
  // returns here, 599 to 600 goes on.
  if (wide_ == wide) return;
  wide_ = wide;
  // Not while GTK is laying the window out: the new layout is built on the next turn.
  fw::postToMain([alive = lifetime_.token(), this] {
    // The body may be destroyed before this turn comes, so the token is tested before any member
    // is touched.
    if (alive && onWidthChange_) onWidthChange_();
  });
}

void FileBody::clear() {
  if (tabHeader_) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(tabHeader_->get_parent())) {
      // The header lives inside the tabs: out of the bar before they go.
      if (auto* bin = dynamic_cast<Gtk::Bin*>(scroller->get_child())) bin->remove();
      fw::ui::releaseChild(barBottom_, *scroller);
    }
    tabHeader_ = nullptr;
  }
  fw::ui::releaseChildren(*this);
  // These are plain pointers and records of the widgets just released. Emptying them keeps fillTab
  // and tabs() from reaching a tab that is gone.
  tabs_ = nullptr;
  tabKeys_.clear();
  tabSections_.clear();
  tabPages_.clear();
}

void FileBody::showLocked(Gtk::Widget& locked) {
  clear();
  locked.set_name(key_ + "-locked");
  pack_start(locked, Gtk::PACK_EXPAND_WIDGET);
  locked.show();
}

void FileBody::showCards(fw::Router& router, fw::ProviderContainer& container, std::vector<FileSection> sections,
                         Gtk::Widget* header) {
  clear();
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name(key_ + "-sections");
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Here the header is inside the scroller and moves with the cards; in showTabs it stays fixed
  // above the tabs.
  if (header) column->pack_start(*header, Gtk::PACK_SHRINK);
  column->pack_start(
      *Gtk::make_managed<FileSectionList>(router, std::move(sections), FileSectionList::titledPage(container)),
      Gtk::PACK_SHRINK);
  scroller->add(*column);
  pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  scroller->show_all_children();
  scroller->show();
}

void FileBody::showTabs(std::vector<FileSection> sections, const std::vector<std::string>& titleKeys,
                        Gtk::Widget* header) {
  // A file lays itself out again when its organisation or the window's width arrives: the
  // tab the user chose meanwhile stays chosen.
  std::size_t chosen = 0;
  // This must run before clear(), which forgets both the tabs and their keys. The match is by key
  // because positions may shift: with "a", "b", "c" and index 2 chosen, new keys "a", "c" give
  // index 1. A key that is gone falls back to 0.
  if (tabs_ && tabs_->selected() >= 0 && static_cast<std::size_t>(tabs_->selected()) < tabKeys_.size()) {
    const std::string& kept = tabKeys_[static_cast<std::size_t>(tabs_->selected())];
    for (std::size_t i = 0; i < titleKeys.size(); ++i)
      if (titleKeys[i] == kept) chosen = i;
  }
  clear();
  tabKeys_ = titleKeys;
  tabs_ = Gtk::make_managed<fw::ui::Tabs>(key_ + "-tabs");
  tabSections_ = std::move(sections);
  for (std::size_t i = 0; i < tabSections_.size(); ++i) {
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    tabPages_.push_back(page);
    // The page is added empty; its content waits for fillTab. at() throws when there are fewer
    // keys than sections.
    tabs_->addTab(key_ + "-tab-" + titleKeys.at(i), tabSections_[i].title, *page);
  }
  tabs_->signalChanged().connect(sigc::mem_fun(*this, &FileBody::fillTab));
  tabHeader_ = &tabs_->takeHeader();
  // The tabs scroll sideways rather than cut their titles short.
  if (auto* row = dynamic_cast<Gtk::Container*>(tabHeader_))
    for (Gtk::Widget* tab : row->get_children())
      if (auto* button = dynamic_cast<Gtk::Bin*>(tab))
        if (auto* text = dynamic_cast<Gtk::Label*>(button->get_child())) text->set_ellipsize(Pango::ELLIPSIZE_NONE);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->add(*tabHeader_);
  barBottom_.pack_start(*scroller, Gtk::PACK_SHRINK);
  scroller->show_all();
  if (header) {
    pack_start(*header, Gtk::PACK_SHRINK);
    header->show();
  }
  pack_start(*tabs_, Gtk::PACK_EXPAND_WIDGET);
  tabs_->show();
  tabs_->setSelected(static_cast<int>(chosen));
  // Called directly so that the chosen page is filled whether or not setSelected reports a change.
  // If it did, the second call finds the page filled and returns.
  fillTab(static_cast<int>(chosen));
}

void FileBody::fillTab(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= tabPages_.size()) return;
  Gtk::Box& page = *tabPages_[static_cast<std::size_t>(index)];
  // A page with a child was built on an earlier visit. Returning keeps that content and its state,
  // and content() runs once per tab of a layout.
  if (!page.get_children().empty()) return;
  Gtk::Widget& content = tabSections_[static_cast<std::size_t>(index)].content();
  page.pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  content.show();
}

}  // namespace app
