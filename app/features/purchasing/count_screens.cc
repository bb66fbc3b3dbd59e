/*
 * Draws two screens for stock counts: a list from which a count is opened or started, and a single
 * count whose lines are counted one after another before it is closed. Both redraw through ref_
 * when a watched provider changes, and run their longer actions as coroutines that hold a lifetime
 * token and test it after waiting, before they touch the screen. In the count screen shown_ holds
 * the loaded count, local_ lays the figures saved here over it, and showLines picks the line
 * indexes that addRows turns into widgets. A saved line refreshes its own row and the progress
 * where it can, and otherwise the whole screen is rebuilt.
 */
#include "features/purchasing/count_screens.h"

#include <async/main_loop.h>
#include <async/spawn.h>
#include <glibmm/ustring.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/separator.h>
#include <log/debug_log.h>
#include <router/route_pattern.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/bottom_sheet.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/supply/qty_stepper.h"
#include "components/supply/refresh_list.h"
#include "components/supply/status_pill.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "stock counts: ";

// Anything other than "plant" counts as parts, here and in scopeGlyph, so an unknown scope still
// gets a title and an icon.
std::string scopeKey(const std::string& scope) {
  return scope == "plant" ? "supCountScope_plant" : "supCountScope_parts";
}

char32_t scopeGlyph(const std::string& scope) {
  return scope == "plant" ? fw::ui::lucide::factory : fw::ui::lucide::wrench;
}

// Both sides of a search must go through this one function; a needle lowered in another way could
// miss matching text.
std::string lowered(const std::string& text) { return Glib::ustring(text).lowercase().raw(); }

// Opens a sheet over the window of `context` with `content` (made by `fill`, which is given
// the sheet) and gives what it was closed with.
fw::Task<std::any> openSheet(Gtk::Widget& context, std::function<Gtk::Widget&(fw::ui::BottomSheet&)> fill) {
  auto* host = fw::ui::WindowHost::of(context);
  // Without a window host there is nothing to open a sheet on. The empty result looks to the
  // callers like a sheet dismissed without a choice.
  if (!host) co_return std::any();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  fw::ui::BottomSheet& sheet = host->openSheet(*content);
  // The sheet is opened on an empty box first because `fill` needs the sheet itself, to let its
  // buttons close it with a value.
  content->pack_start(fill(sheet), Gtk::PACK_SHRINK);
  content->show_all();
  fw::Task<std::any> closed = modalClosed(sheet);
  co_return co_await std::move(closed);
}

}  // namespace

// Puts open counts before the others, and within each group dated counts before undated ones, the
// latest start first. Two undated counts compare as equal, and the stable sort then keeps them in
// the order they came in.
std::vector<StockCount> sortedCounts(std::vector<StockCount> counts) {
  std::stable_sort(counts.begin(), counts.end(), [](const StockCount& a, const StockCount& b) {
    if (a.isOpen() != b.isOpen()) return a.isOpen();
    // Reached with at least one start missing: true only if `a` has one and `b` has none. Two
    // missing starts give false both ways, which the sort needs for a consistent order.
    if (!a.startedAt || !b.startedAt) return a.startedAt.has_value() && !b.startedAt.has_value();
    return a.startedAt->compare(*b.startedAt) > 0;
  });
  return counts;
}

std::string countProgress(const std::string& language, const StockCount& count) {
  // The count sent with the record is preferred; the number of lines held is the fallback when it
  // is absent. A total of zero gives an empty text, which the list screen leaves out together with
  // its separator.
  const std::int64_t total = count.lineCount.value_or(static_cast<std::int64_t>(count.lines.size()));
  if (total <= 0) return "";
  return trArgs(language, "supCountProgress",
                {{"done", std::to_string(count.doneLines())}, {"total", std::to_string(total)}});
}

// Lowers the texts once when the count is loaded, so that a keystroke has only the needle to
// lower, however many lines there are.
SearchableLine::SearchableLine(const StockCountLine& line)
    : name(lowered(line.name)), location(line.location ? lowered(*line.location) : std::string()) {}

// The needle must already be lower-cased. An empty one matches every line, and a line without a
// location can match by name alone.
bool SearchableLine::holds(const std::string& needle) const {
  return needle.empty() || name.find(needle) != std::string::npos || location.find(needle) != std::string::npos;
}

// Does the lowering of both sides itself, for testing a single line. The text is not trimmed here,
// so blanks around it take part in the match.
bool lineMatches(const StockCountLine& line, const std::string& search) {
  return SearchableLine(line).holds(lowered(search));
}

std::optional<std::size_t> nextUncounted(const std::vector<StockCountLine>& lines, std::size_t from,
                                         const std::function<bool(const StockCountLine&)>& counted) {
  for (std::size_t i = from + 1; i < lines.size(); ++i)
    if (!counted(lines[i])) return i;
  return std::nullopt;
}

CountsScreen::CountsScreen(fw::ProviderContainer& container, fw::Router& router)
    : SupplyPage(container, router, "supply-counts", "supply-counts-bar",
                 tr("supCountsTitle", container.read(localeProvider))),
      add_(tr("supCountNew", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  add_.set_name("supply-counts-new");
  add_.signal_clicked().connect([this] { start(); });
  addFloating(add_);
  refreshOnF5(*this, [this] { container_.invalidate(stockCountsProvider); });
  show_all_children();
  // The first build runs once the button and the F5 handler are in place.
  ref_.rebuild();
}

void CountsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto loaded = ref_.watch(stockCountsProvider);
  const auto reload = [this] { container_.invalidate(stockCountsProvider); };
  // Draws nothing more until a value is there; requireValue below depends on this check.
  if (!settled(loaded, reload, kLogPrefix, "the counts did not load")) return;
  const std::vector<StockCount> counts = sortedCounts(loaded.requireValue());
  if (counts.empty()) return showEmpty("supCountsEmpty", fw::ui::lucide::clipboardList, reload);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  padSupplyColumn(column, *this, 96);
  for (const StockCount& count : counts) {
    auto& button = *Gtk::make_managed<Gtk::Button>();
    button.set_name("supply-count-" + count.id);
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row.pack_start(*Gtk::make_managed<fw::ui::Icon>(scopeGlyph(count.scope)), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts.pack_start(clippedLabel(tr(scopeKey(count.scope), language), 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
    std::string subtitle = formatDayTime(count.startedAt, zone, language);
    const std::string progress = countProgress(language, count);
    if (!progress.empty()) subtitle += " · " + progress;
    auto& sub = clippedLabel(subtitle, 1, "color: #6B7280;");
    sub.set_name("supply-count-progress-" + count.id);
    texts.pack_start(sub, Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    row.pack_start(*Gtk::make_managed<StatusPill>(language, "supCt_", count.status), Gtk::PACK_SHRINK);
    button.add(row);
    // Keeps a copy of the id, because the sorted list it comes from is gone when build returns.
    button.signal_clicked().connect([this, id = count.id] {
      // An empty route means the id gives no address to open, and the press then does nothing.
      if (const std::string route = recordRoute("/supply/counts/", id); !route.empty()) router_.push(route);
    });
    column.pack_start(button, Gtk::PACK_SHRINK);
  }
  showContent("supply-counts-list", column, reload);
}

// Turns presses away while a count is being started, so one request runs at a time.
void CountsScreen::start() {
  if (busy_) return;
  fw::spawn(starting(this), kLogPrefix);
}

// Asks for a scope, starts the count and opens it. It is static and takes the screen as a pointer
// because the screen may be destroyed during a wait; `self` may be used after one only once
// `alive` has been tested.
fw::Task<void> CountsScreen::starting(CountsScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  fw::Task<std::any> asking = openSheet(*self, [&language](fw::ui::BottomSheet& sheet) -> Gtk::Widget& {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    box.set_margin_start(16);
    box.set_margin_end(16);
    box.set_margin_bottom(16);
    box.pack_start(clippedLabel(tr("supCountNew", language), 1, "font-size: 18pt; font-weight: 800;"),
                   Gtk::PACK_SHRINK);
    for (const std::string scope : {"parts", "plant"}) {
      auto& choice = *Gtk::make_managed<Gtk::Button>();
      choice.set_name("supply-count-scope-" + scope);
      choice.set_relief(Gtk::RELIEF_NONE);
      auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
      row.pack_start(*Gtk::make_managed<fw::ui::Icon>(scopeGlyph(scope)), Gtk::PACK_SHRINK);
      row.pack_start(clippedLabel(tr(scopeKey(scope), language), 1, ""), Gtk::PACK_EXPAND_WIDGET);
      choice.add(row);
      // Closes with a std::string, since `scope` is declared as one; the any_cast below asks for
      // exactly that type and a character pointer would not match.
      choice.signal_clicked().connect([&sheet, scope] { sheet.close(scope); });
      box.pack_start(choice, Gtk::PACK_SHRINK);
    }
    return box;
  });
  const std::any chosen = co_await std::move(asking);
  const auto* scope = std::any_cast<std::string>(&chosen);
  // The pointer is null when the sheet was closed without a string, which is how a dismissal ends
  // the task before anything is sent.
  if (!scope || !alive) co_return;
  self->busy_ = true;
  self->add_.set_sensitive(false);
  // Held apart from `self`, so the list can be invalidated after the wait even when the screen has
  // gone.
  fw::ProviderContainer* container = &self->container_;
  try {
    fw::Task<StockCount> startingCount = container->read(supplyApiProvider)->startCount(*scope, alive.cancellable());
    const StockCount count = co_await std::move(startingCount);
    // Comes before the lifetime test on purpose: the new count exists on the server whether or not
    // this screen does, so a list loaded earlier is out of date.
    container->invalidate(stockCountsProvider);
    if (!alive) co_return;
    self->busy_ = false;
    self->add_.set_sensitive(true);
    // A record without an id cannot be opened; the user stays on the list, which loads again.
    if (!count.id.empty()) {
      if (const std::string route = recordRoute("/supply/counts/", count.id); !route.empty()) self->router_.push(route);
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the count did not start", failure);
    // Undone by hand on the failure path as on the successful one; without this the button would
    // stay off and start would turn every later press away.
    self->busy_ = false;
    self->add_.set_sensitive(true);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
  }
}

// Lays out the frame that stays through reloads: the bar, the header slot, the search row, the
// body slot and the close button. build then fills the slots, so the search text and the filter
// switch survive a reload.
CountScreen::CountScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      bar_("supply-count-bar", tr("supCountTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      close_("supply-count-close", tr("supCountClose", container.read(localeProvider)), {}, fw::ui::lucide::lock),
      ref_(container, [this] { build(); }) {
  set_name("supply-count");
  const std::string language = container.read(localeProvider);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(head_, Gtk::PACK_SHRINK);
  search_.set_name("supply-count-search");
  search_.set_placeholder_text(tr("supStockSearch", language));
  search_.set_icon_from_icon_name("edit-find-symbolic");
  search_.signal_changed().connect([this] {
    // Stored trimmed but not lowered; showLines lowers it when it picks the lines.
    searchText_ = fw::trimmedText(search_.get_text().raw());
    showLines();
  });
  uncounted_.set_name("supply-count-uncounted");
  uncounted_.set_label(tr("supOnlyUncounted", language));
  uncounted_.signal_toggled().connect([this] { showLines(); });
  searchRow_.set_margin_start(16);
  searchRow_.set_margin_end(16);
  searchRow_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  searchRow_.pack_start(uncounted_, Gtk::PACK_SHRINK);
  pack_start(searchRow_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // Keeps the show_all_children call below from revealing the button; build shows it once an open
  // count has loaded.
  close_.set_no_show_all(true);
  close_.set_margin_start(16);
  close_.set_margin_end(16);
  close_.set_margin_bottom(12);
  pack_end(close_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

// The one place that decides whether a line is counted: a figure saved on this screen wins over
// the loaded one. Progress, filter, rows and the walk go through it, so they agree before any
// reload. Zero is a counted figure; only an absent value means uncounted.
std::optional<double> CountScreen::countedOf(const StockCountLine& line) const {
  const auto local = local_.find(line.id);
  if (local != local_.end()) return local->second;
  return line.counted;
}

// Called once the server has taken the figure. The quick way redraws one row and the progress;
// when the widgets are missing or refreshRow cannot do it, the whole screen is rebuilt instead.
// build leaves local_ alone, so the figure is still there afterwards.
void CountScreen::recordCounted(const std::string& lineId, double counted) {
  local_[lineId] = counted;
  if (!shown_ || !rows_ || !progress_ || !progressBar_ || !refreshRow(lineId)) return ref_.rebuild();
  showProgress(*shown_);
}

// Needs progress_ and progressBar_ to be set. The count is passed in because build calls this
// before shown_ is filled. It covers all lines of the count whatever the search shows: 3 counted
// out of 12 gives a fraction of 0.25.
void CountScreen::showProgress(const StockCount& count) {
  std::size_t done = 0;
  for (const StockCountLine& line : count.lines)
    if (countedOf(line)) ++done;
  const std::size_t total = count.lines.size();
  progress_->set_text(
      trArgs(language_, "supCountProgress", {{"done", std::to_string(done)}, {"total", std::to_string(total)}}));
  // A count without lines would divide zero by zero, so it gets an empty bar.
  progressBar_->set_fraction(total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total));
}

// Draws the row of `lineId` afresh inside its button, or hides it (with the separator beside
// it) when only uncounted lines show. The list's children stay where they are: taking one out
// or putting one in would restyle every row after it. A row not made yet is made as the line
// then is. False when the whole list must be rebuilt: the last row hidden, or a line the list
// does not know.
bool CountScreen::refreshRow(const std::string& lineId) {
  const auto line = std::find_if(shown_->lines.begin(), shown_->lines.end(),
                                 [&lineId](const StockCountLine& candidate) { return candidate.id == lineId; });
  if (line == shown_->lines.end()) return false;
  const auto shownRow = rowOf_.find(lineId);
  if (shownRow == rowOf_.end()) return true;  // filtered out or not made yet: nothing of it shows
  // made_ keeps the row as a plain widget, while replacing the content needs the button's own
  // child methods.
  auto* button = dynamic_cast<Gtk::Button*>(made_[shownRow->second].button);
  if (!button) return false;
  if (uncounted_.get_active() && countedOf(*line)) {
    // Hiding the last shown row would leave a blank list, although further matching lines may not
    // have been made yet. A rebuild picks the lines afresh and shows the "no lines" text if none
    // is left.
    if (rowsShown_ == 1) return false;
    hideRow(shownRow->second);
    // The hidden row stays in made_, so the positions stored for other rows remain right; only the
    // lookup forgets it.
    rowOf_.erase(shownRow);
    return true;
  }
  if (Gtk::Widget* old = button->get_child()) {
    // deleted once the loop turns: the row may be the one whose press is being handled
    fw::ui::releaseChild(*button, *old);
  }
  Gtk::Widget& content = lineContent(*line, language_);
  // A button holds one child, so the old content had to be released before this. The button itself
  // stays, and with it its place in the list and its press handler.
  button->add(content);
  content.show_all();
  return true;
}

// Starts by forgetting everything that belongs to the previous drawing, then shows an error, the
// loading view or the count. Some pointers refer to widgets that are about to be replaced, so they
// are cleared before any return.
void CountScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto loaded = ref_.watch(stockCountProvider(id_));
  const auto reload = [this] { container_.invalidate(stockCountProvider(id_)); };
  // With this empty, showLines does nothing, a press on an old row is ignored and recordCounted
  // falls back to a rebuild, so nothing works with half-built widgets.
  shown_.reset();
  searchable_.clear();
  language_ = language;
  progress_ = nullptr;
  progressBar_ = nullptr;
  rowsAsTheyShow_.reset();
  scroller_ = nullptr;
  rows_ = nullptr;
  noLines_ = nullptr;
  kept_.clear();
  made_.clear();
  rowOf_.clear();
  rowsShown_ = 0;
  if (loaded.hasError() && !loaded.isLoading()) {
    fw::logFailure(kLogPrefix, "the count did not load", loaded.exception());
    // Replaces the header of an earlier load with an empty box, so that no old progress stands
    // above the error.
    head_.display(*Gtk::make_managed<Gtk::Box>());
    close_.hide();
    return body_.display(*Gtk::make_managed<SupplyErrorView>(language, loaded.exception(), reload));
  }
  if (!loaded.hasValue()) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  const StockCount& count = loaded.requireValue();

  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  head.set_name("supply-count-header");
  padSupplyColumn(head, *this, 8);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& progress = clippedLabel("", 1, "font-size: 16pt; font-weight: 800;");
  progress.set_name("supply-count-progress");
  top.pack_start(progress, Gtk::PACK_EXPAND_WIDGET);
  top.pack_start(*Gtk::make_managed<StatusPill>(language, "supCt_", count.status), Gtk::PACK_SHRINK);
  head.pack_start(top, Gtk::PACK_SHRINK);
  auto& bar = *Gtk::make_managed<Gtk::ProgressBar>();
  bar.set_name("supply-count-bar");
  applyFixedStyle(bar, "progress, trough { min-height: 8px; border-radius: 8px; }");
  head.pack_start(bar, Gtk::PACK_SHRINK);
  // Both pointers must be set before showProgress, which writes through them without a check.
  progress_ = &progress;
  progressBar_ = &bar;
  showProgress(count);
  head.show_all();
  head_.display(head);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  padSupplyColumn(column, *this, 16);
  auto& rows = *Gtk::make_managed<RowColumn>(0);
  rows.set_name("supply-count-rows");
  column.pack_start(rows, Gtk::PACK_SHRINK);
  auto& none = clippedLabel(tr("supCountNoLines", language), 2, "color: #6B7280;");
  none.set_name("supply-count-no-lines");
  // Without this the show_all on the column would reveal the text at once; showLines alone decides
  // when it appears.
  none.set_no_show_all(true);
  column.pack_start(none, Gtk::PACK_SHRINK);
  column.show_all();
  Gtk::ScrolledWindow& scroller = refreshList("supply-count-lines", column, reload);
  body_.display(scroller);
  shown_ = count;
  // Filled in the order of the lines, one entry each, because showLines uses the same index for
  // both lists.
  searchable_.reserve(count.lines.size());
  for (const StockCountLine& line : count.lines) searchable_.emplace_back(line);
  scroller_ = &scroller;
  rows_ = &rows;
  noLines_ = &none;
  // Made after shown_, rows_ and noLines_ are set, since the callback into addRows and the guard
  // in showLines count on them. Rows are made in ranges as asked for, not all at once, which keeps
  // long counts quick to open.
  rowsAsTheyShow_ =
      std::make_unique<RowsAsTheyShow>(scroller, [this](std::size_t begin, std::size_t end) { addRows(begin, end); });
  showLines();
  close_.setBusy(busy_);
  // Captures its own copy of the count, so the action does not depend on the loaded value that
  // this method refers to.
  close_.setAction([this, count] { close(count); });
  close_.set_visible(count.isOpen());
}

// Picks the lines that pass the search and the uncounted switch, then starts the row making over.
// kept_ holds indexes into shown_->lines; made_ and rowOf_ describe the rows made for them and
// must be emptied with it.
void CountScreen::showLines() {
  if (!shown_ || !rowsAsTheyShow_) return;
  kept_.clear();
  made_.clear();
  rowOf_.clear();
  rowsShown_ = 0;
  const std::string needle = lowered(searchText_);
  for (std::size_t i = 0; i < shown_->lines.size(); ++i) {
    // Tested here against the figures as they stand now. A line counted later is dealt with by
    // refreshRow or, if its row is not made yet, by addRows.
    if (uncounted_.get_active() && countedOf(shown_->lines[i])) continue;
    if (searchable_[i].holds(needle)) kept_.push_back(i);
  }
  noLines_->set_visible(kept_.empty());
  // Goes back to the top, as the old scroll position means nothing in a new selection.
  scroller_->get_vadjustment()->set_value(0);
  // Three kept lines give five children: three rows and two separators. Zero is handled apart
  // because the subtraction would wrap round on an unsigned size.
  rows_->reset(kept_.empty() ? 0 : 2 * kept_.size() - 1);  // a separator between every two rows
  // Comes last: the ranges it leads to are positions in kept_, and addRows appends to the column
  // that was just reset.
  rowsAsTheyShow_->restart(kept_.size());
}

// A line saved since the list was picked is made hidden when only uncounted lines show; a
// separator shows when a shown row stands above it.
void CountScreen::addRows(std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const StockCountLine& line = shown_->lines[kept_[i]];
    Gtk::Widget* separator = nullptr;
    // The first kept line has nothing above it and gets no separator; each later one brings its
    // own. This must match the number given to reset in showLines.
    if (i > 0) {
      separator = Gtk::make_managed<Gtk::Separator>();
      rows_->append(*separator);
    }
    Gtk::Widget& button = lineRow(*shown_, line, language_);
    rows_->append(button);
    // Recorded for hidden rows too, so the entries follow the order of the children in the column
    // and hideRow can look for the row that comes next.
    made_.push_back({separator, &button});
    if (uncounted_.get_active() && countedOf(line)) continue;
    // Left hidden when the rows above are hidden, so that the list never opens with a line. GTK
    // widgets start out hidden, so nothing has to be done in the other case.
    if (separator && rowsShown_ > 0) separator->show();
    button.show_all();
    // Only shown rows are entered, which is why refreshRow can take a missing id to mean that
    // nothing is on screen for it.
    rowOf_[line.id] = made_.size() - 1;
    ++rowsShown_;
  }
}

// Hides a shown row with its separator; when it was the first shown, the next shown row
// loses its separator instead, being first now.
void CountScreen::hideRow(std::size_t made) {
  const MadeRow& row = made_[made];
  // A shown row without a visible separator is the first one shown. For rows A, B and C, hiding A
  // also hides the separator above B; hiding B next then finds B first and clears the one above C.
  // Hiding B while A still shows removes only B and its own separator.
  const bool first = !row.separator || !row.separator->get_visible();
  if (first) {
    for (std::size_t after = made + 1; after < made_.size(); ++after) {
      // Rows hidden earlier are passed over, since their separators are hidden already; the search
      // ends at the first visible one.
      if (!made_[after].button->get_visible()) continue;
      if (made_[after].separator) made_[after].separator->hide();
      break;
    }
  }
  if (row.separator) row.separator->hide();
  row.button->hide();
  --rowsShown_;
}

Gtk::Widget& CountScreen::lineRow(const StockCount& count, const StockCountLine& line, const std::string& language) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("supply-count-line-" + line.id);
  button.set_relief(Gtk::RELIEF_NONE);
  // The lines of a closed count can be read but not pressed; countLine makes the same test again.
  button.set_sensitive(count.isOpen());
  button.add(lineContent(line, language));
  // the row keeps the line's id only: the count it opens is the one the list shows
  button.signal_clicked().connect([this, id = line.id] {
    if (!shown_) return;
    for (const StockCountLine& candidate : shown_->lines)
      if (candidate.id == id) return countLine(*shown_, candidate);
  });
  return button;
}

// Builds only the inside of a row, so that refreshRow can swap it within an existing button. The
// counted figure and the difference appear only for a counted line.
Gtk::Widget& CountScreen::lineContent(const StockCountLine& line, const std::string& language) {
  const std::optional<double> counted = countedOf(line);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& mark = *Gtk::make_managed<fw::ui::Icon>(counted ? fw::ui::lucide::circleCheck : fw::ui::lucide::circle);
  applyFixedStyle(
      mark, counted ? "label { color: #16A34A; font-size: 28px; }" : "label { color: #9CA3AF; font-size: 28px; }");
  row.pack_start(mark, Gtk::PACK_SHRINK);
  const std::string unit = supUnitLabel(language, line.unit);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(clippedLabel(line.name, 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
  std::string facts = tr("supExpectedQty", language) + " " + formatQty(line.expected) + " " + unit;
  if (line.location && !line.location->empty()) facts = *line.location + " · " + facts;
  texts.pack_start(clippedLabel(facts, 1, "color: #6B7280;"), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  if (counted) {
    auto& end = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& value = clippedLabel(formatQty(*counted) + " " + unit, 1, "font-size: 17pt; font-weight: 800;");
    value.set_name("supply-count-value-" + line.id);
    end.pack_start(value, Gtk::PACK_SHRINK);
    const double difference = *counted - line.expected;
    const std::string written = formatQty(difference);
    // Compares the written form rather than the number, so a difference too small to show after
    // formatting does not appear as a coloured zero. With 10 expected, 12 counted gives 2, shown
    // in green with a plus added; 7 counted gives -3, shown in red with no sign added here.
    if (written != "0") {
      const bool more = difference > 0;
      auto& diff = clippedLabel(more ? "+" + written : written, 1,
                                more ? "color: #16A34A; font-weight: 700;" : "color: #DC3545; font-weight: 700;");
      diff.set_name("supply-count-diff-" + line.id);
      end.pack_start(diff, Gtk::PACK_SHRINK);
    }
    row.pack_start(end, Gtk::PACK_SHRINK);
  }
  return row;
}

// Starts the walk at the pressed line. walking_ allows one walk at a time, as a second would open
// another sheet over the first.
void CountScreen::countLine(const StockCount& count, const StockCountLine& line) {
  if (walking_ || !count.isOpen()) return;
  const auto at = std::find_if(count.lines.begin(), count.lines.end(),
                               [&line](const StockCountLine& candidate) { return candidate.id == line.id; });
  if (at == count.lines.end()) return;
  walking_ = true;
  // Hands over the position rather than the line, and the coroutine takes its own copy of the
  // count: a rebuild during the walk replaces shown_, from which both references may come.
  fw::spawn(walking(this, count, static_cast<std::size_t>(at - count.lines.begin())), kLogPrefix);
}

// Asks for a figure, saves it and moves on to the next uncounted line until none follows, the
// sheet is dismissed or a save fails. It walks the lines of the whole count in their order; the
// search and the switch on screen do not narrow it.
fw::Task<void> CountScreen::walking(CountScreen* self, StockCount count, std::size_t index) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  for (;;) {
    const StockCountLine line = count.lines[index];
    // Offers the figure already counted, or the expected one for an uncounted line, so a matching
    // line needs a single press.
    double value = self->countedOf(line).value_or(line.expected);
    // Shared by the stepper, which writes it, and the save button, which reads it. Both callbacks
    // own a part of it, so it lasts as long as either of them does, even past this turn of the
    // loop.
    auto shared = std::make_shared<double>(value);
    fw::Task<std::any> asking = openSheet(*self, [&](fw::ui::BottomSheet& sheet) -> Gtk::Widget& {
      auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
      box.set_name("supply-count-sheet");
      box.set_margin_start(16);
      box.set_margin_end(16);
      box.set_margin_bottom(16);
      box.pack_start(clippedLabel(line.name, 2, "font-size: 20pt; font-weight: 800;"), Gtk::PACK_SHRINK);
      std::string facts =
          tr("supExpectedQty", language) + " " + formatQty(line.expected) + " " + supUnitLabel(language, line.unit);
      if (line.location && !line.location->empty()) facts = *line.location + " · " + facts;
      box.pack_start(clippedLabel(facts, 2, "color: #6B7280;"), Gtk::PACK_SHRINK);
      box.pack_start(clippedLabel(tr("supCountedQty", language), 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
      auto& stepper = *Gtk::make_managed<QtyStepper>(
          *shared, [shared](double changed) { *shared = changed; }, 0, std::nullopt, line.unit);
      stepper.set_halign(Gtk::ALIGN_CENTER);
      box.pack_start(stepper, Gtk::PACK_SHRINK);
      box.pack_start(*Gtk::make_managed<BigButton>("supply-count-save", tr("supSaveNext", language),
                                                   [&sheet, shared] { sheet.close(*shared); }),
                     Gtk::PACK_SHRINK);
      return box;
    });
    const std::any answer = co_await std::move(asking);
    // Only the save button closes the sheet with a double. Any other way of closing gives a null
    // pointer here and ends the walk without saving this line.
    const auto* quantity = std::any_cast<double>(&answer);
    if (!quantity || !alive) break;
    const double saved = *quantity;
    try {
      fw::Task<void> patching =
          container->read(supplyApiProvider)->countLine(count.id, line.id, saved, alive.cancellable());
      co_await std::move(patching);
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      // Nothing is left to tidy once the screen has gone, walking_ included, so the task ends
      // without touching it.
      if (!alive) co_return;
      fw::logFailure(kLogPrefix, "the line was not saved", failure);
      showSupplySnack(*self, supplyErrorText(language, failure), true);
      // Leaves through the end of the method, where walking_ is reset, so the user can press the
      // line and try again. The figure was not recorded, and the line still shows its old state.
      break;
    }
    if (!alive) co_return;
    // Must come before the search for the next line and only after the save has succeeded, so that
    // the list never shows a figure the server refused.
    self->recordCounted(line.id, saved);
    // Asks countedOf, not the copied lines, because figures saved during this walk are not in the
    // copy. Lines above the starting one are not visited: a walk begun at the third line leaves
    // the first two as they are.
    const auto next = nextUncounted(
        count.lines, index, [self](const StockCountLine& candidate) { return self->countedOf(candidate).has_value(); });
    if (!next) break;
    index = *next;
  }
  // The loop can also end because the screen has gone, so the token is tested before this last
  // write.
  if (alive) self->walking_ = false;
}

// Refuses while a close request is running; busy_ is set only after the user has confirmed.
void CountScreen::close(const StockCount& count) {
  if (busy_) return;
  fw::spawn(closing(this, count), kLogPrefix);
}

// Asks for confirmation, closes the count on the server and goes back to the list. The count is a
// copy, so a reload during the dialog does not change what is closed.
fw::Task<void> CountScreen::closing(CountScreen* self, StockCount count) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  // Includes figures saved on this screen through countedOf, so the warning does not name lines
  // that were just counted. With lines missing the dialog states how many; closing is still
  // allowed.
  std::size_t uncounted = 0;
  for (const StockCountLine& line : count.lines)
    if (!self->countedOf(line)) ++uncounted;
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  const std::string message = uncounted > 0
                                  ? pluralText("supCountCloseUncounted", static_cast<std::int64_t>(uncounted), language)
                                  : tr("supCountCloseConfirm", language);
  fw::ui::AlertDialog& dialog = host->openDialog("supply-count-close-dialog", tr("supCountClose", language), message);
  dialog.addButton("cancel", tr("supCancel", language));
  dialog.addButton("confirm", tr("supCountClose", language), fw::ui::ActionButton::Kind::filled);
  // Starts as false, so a dialog that goes away without the confirm answer closes nothing.
  bool confirmed = false;
  dialog.signalResponse().connect([&confirmed](const std::string& response) { confirmed = response == "confirm"; });
  dialog.focusPanel();
  fw::Task<std::any> asking = modalClosed(dialog);
  co_await std::move(asking);
  if (!confirmed || !alive) co_return;
  self->busy_ = true;
  self->close_.setBusy(true);
  fw::ProviderContainer* container = &self->container_;
  try {
    fw::Task<void> sending = container->read(supplyApiProvider)->closeCount(count.id, alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the count was not closed", failure);
    // Lets the user try again after a failure; the button's busy state has to be lifted together
    // with the flag.
    self->busy_ = false;
    self->close_.setBusy(false);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
    co_return;
  }
  // As in starting, this precedes the lifetime test: the count is closed on the server even if the
  // user has left. The stock items are invalidated along with the list of counts, so both are
  // loaded afresh.
  container->invalidate(stockCountsProvider);
  container->invalidate(stockItemsProvider);
  if (!alive) co_return;
  showSupplySnack(*self, tr("supCountClosedOk", language));
  leaveTo(self->router_, "/supply/counts");
}

}  // namespace app::supply
