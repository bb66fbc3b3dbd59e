/*
 * Supplies the parts that a paged list screen is put together from. The functions in detail each
 * make the view for one state (failed, loading, empty or filled) and hand it to the slot; the ones
 * after them wire the search field, the filter chips and the add button. Views are made anew on
 * each call, and what they do is passed in as callbacks.
 */
#include "components/paged_list.h"

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <ui/action_button.h>
#include <ui/centred_column.h>
#include <ui/chip.h>
#include <ui/release_child.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/floating_add_button.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/pull_list.h"

namespace app {

namespace {

constexpr int kContentWidth = 720;

}  // namespace

namespace detail {

// The error itself goes only to the log; the view gets just the container and the retry, so it
// cannot show the cause.
void showPagedFailure(ViewSlot& slot, fw::ProviderContainer& container, const PagedListLook& look,
                      const std::function<void()>& retry, const std::exception_ptr& error) {
  logUnlessCancelled(look.logPrefix, look.failure, error);
  slot.display(*Gtk::make_managed<LiveError>(container, retry));
}

void showPagedLoading(ViewSlot& slot, fw::ProviderContainer& container) {
  slot.display(*Gtk::make_managed<LiveLoading>(container));
}

// Three outcomes: unfiltered shows the emptyKey text; filtered shows the noMatchKey text, and, if
// the look names a show-all button, that button below it as the way back to the full list.
void showPagedEmpty(ViewSlot& slot, fw::ProviderContainer& container, const PagedListLook& look, bool filtered,
                    const std::string& language, const std::function<void()>& showAll) {
  if (!filtered) return slot.display(*Gtk::make_managed<LiveEmpty>(container, look.emptyKey));
  if (!look.showAllName) return slot.display(*Gtk::make_managed<LiveEmpty>(container, look.noMatchKey));
  auto& empty = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  empty.pack_start(*Gtk::make_managed<LiveEmpty>(container, look.noMatchKey), Gtk::PACK_SHRINK);
  auto& all =
      *Gtk::make_managed<fw::ui::ActionButton>(tr("filterShowAll", language), fw::ui::ActionButton::Kind::outlined);
  all.set_name(look.showAllName);
  all.set_size_request(160, 48);
  all.set_halign(Gtk::ALIGN_CENTER);
  all.signal_clicked().connect(showAll);
  empty.pack_start(all, Gtk::PACK_SHRINK);
  empty.show_all();
  slot.display(empty);
}

void showPagedColumn(ViewSlot& slot, fw::ProviderContainer& container, const PagedListLook& look,
                     const std::vector<Gtk::Widget*>& cards, bool moreRow, bool loadingMore,
                     const PagedListActions& actions) {
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, look.spacing);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(4);
  column.set_margin_bottom(96);  // room for the add button over the last card
  // Cards are dereferenced without a test, so none may be null. They keep the order given, with
  // the load-more row after the last.
  for (Gtk::Widget* card : cards) column.pack_start(*card, Gtk::PACK_SHRINK);
  if (moreRow)
    column.pack_start(*Gtk::make_managed<LoadMoreRow>(container, loadingMore, actions.more), Gtk::PACK_SHRINK);
  slot.display(pullList(look.name, column, actions.pull));
}

}  // namespace detail

// The search runs on Enter or on clearing, not while typing. Both handlers hold their own copy of
// submitted, so the caller need not keep it.
void followSubmittedSearch(Gtk::Entry& field, std::function<void()> submitted) {
  field.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  field.signal_activate().connect(submitted);
  field.signal_icon_release().connect([&field, submitted](Gtk::EntryIconPosition position, const GdkEventButton*) {
    // The magnifier at the start is only a sign; just the icon at the end clears the field.
    if (position != Gtk::ENTRY_ICON_SECONDARY) return;
    // Emptied before submitted runs, so that a callback reading the field finds no text.
    field.set_text("");
    submitted();
  });
}

void fillFilterChips(Gtk::Box& row, const std::vector<std::string>& values,
                     const std::function<std::string(const std::string&)>& labelOf, const std::string& prefix,
                     const std::string& selected, std::function<void(const std::string&)> picked) {
  fw::ui::releaseChildren(row);
  for (const std::string& value : values) {
    auto* chip = Gtk::make_managed<fw::ui::Chip>(labelOf(value));
    // An empty value stands for no filter: with prefix "status-" it is named "status-all", and
    // "open" becomes "status-open".
    chip->set_name(prefix + (value.empty() ? std::string("all") : value));
    chip->setSelected(value == selected);
    // Connected after setSelected(), so marking the current value while filling the row cannot
    // call picked.
    chip->signal_toggled().connect([picked, value] { picked(value); });
    row.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  row.show_all();
}

// The button stays hidden under a parent's show_all, so the screen has to call show() on it.
void styleListAddButton(fw::ui::ActionButton& button, const std::string& name) {
  button.set_name(name);
  button.set_no_show_all(true);  // the screen shows it to those who may add
  placeFloatingAddButton(button);
}

}  // namespace app
