/*
 * Lays out the page for writing a purchase request, holds what is typed in memory and sends it to
 * the server as one request. The constructor builds the widgets once; after that refreshLines()
 * redraws the rows from lines_, the single source for rows, total and payload. editing() and
 * saving() are coroutines that take a lifetime token before they first wait and test it before
 * touching the screen again, since the user may have left by then. While saving_ is set, save()
 * ignores further calls.
 */
#include "features/purchasing/request_form_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/route_pattern.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/purchasing/request_line_sheet.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "purchase request form: ";
// Each value serves three uses: the id in the combo box, the end of a title key ("supDept_fleet")
// and the department passed to the payload. The starting value of department_ must be one of them,
// or set_active_id finds nothing to select.
const std::vector<std::string> kDepartments{"workshop", "plant", "fleet", "office", "other"};

// Keeps the calendar day as the DateTime's own time zone shows it and drops the time, so 23:30
// local time still gives that local day.
Glib::Date dayOf(const Glib::DateTime& at) {
  return Glib::Date(static_cast<Glib::Date::Day>(at.get_day_of_month()), static_cast<Glib::Date::Month>(at.get_month()),
                    static_cast<Glib::Date::Year>(at.get_year()));
}

// "2 pcs × 150 DA = 300 DA": the quantity and the unit as stored, then the price.
std::string lineSubtitle(const RequestDraftLine& line) {
  std::string text = formatQty(line.quantity) + " " + line.unit;
  // Tests whether a price is present, not its size, so a price of 0 is still written out. Without
  // a price the text ends at the unit, as in "2 pcs".
  if (line.estimatedUnitPrice)
    text += " × " + formatDzd(*line.estimatedUnitPrice) + " = " + formatDzd(line.quantity * *line.estimatedUnitPrice);
  return text;
}

}  // namespace

// The last day is 365 days on, not the same date next year: 10 March 2025 gives 10 March 2026, but
// 10 March 2023 gives 9 March 2024 because a 29 February lies between.
std::pair<Glib::Date, Glib::Date> RequestFormScreen::neededByRange(const Glib::DateTime& now) {
  return {dayOf(now), dayOf(now.add_days(365))};
}

// Rolls over month ends, so 28 January opens on 4 February. The result has to stay within
// neededByRange(), which 7 days out of 365 does.
Glib::Date RequestFormScreen::neededByOpening(const Glib::DateTime& now) { return dayOf(now.add_days(7)); }

// The texts are translated while the members are initialised, which works because language_ is
// declared before the widgets that use it. It is read once and const, so an open form keeps its
// language.
RequestFormScreen::RequestFormScreen(fw::ProviderContainer& container, fw::Router& router,
                                     std::optional<RequestDraftLine> initialLine)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_("supply-request-form-bar", tr("supNewRequest", language_), tr("routeBack", language_)),
      neededBy_("supply-form-needed-by", tr("supNeededBy", language_), tr("supOk", language_),
                tr("supNoDate", language_)),
      submit_(
          "supply-form-submit", tr("supSubmit", language_), [this] { save(true); }, fw::ui::lucide::send),
      draft_(tr("supSaveDraft", language_)) {
  set_name("supply-request-form");
  if (initialLine) lines_.push_back(*initialLine);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);

  // The same side margins are used for the bottom block further down, so the total and the buttons
  // line up with the fields above them.
  const ContentPadding padding = centeredContentPaddingFor(900, 16, 16);
  column_.set_margin_start(padding.left);
  column_.set_margin_end(padding.right);
  column_.set_margin_top(padding.top);
  column_.set_margin_bottom(padding.bottom);
  column_.set_halign(Gtk::ALIGN_FILL);
  column_.pack_start(clippedLabel(tr("supDepartment", language_), 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
  departmentField_.set_name("supply-form-department");
  for (const std::string& value : kDepartments) departmentField_.append(value, tr("supDept_" + value, language_));
  // Comes after the append loop, because an id can be selected once its entry exists, and before
  // the handler is connected, so the first selection does not write back to department_.
  departmentField_.set_active_id(department_);
  departmentField_.signal_changed().connect([this] {
    const Glib::ustring id = departmentField_.get_active_id();
    if (!id.empty()) department_ = id.raw();  // a cleared choice keeps the department
  });
  column_.pack_start(departmentField_, Gtk::PACK_SHRINK);

  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(clippedLabel(tr("supLines", language_), 1, "font-weight: 700;"), Gtk::PACK_EXPAND_WIDGET);
  auto& add = *Gtk::make_managed<Gtk::Button>("+ " + tr("supAddLine", language_));
  add.set_name("supply-form-add-line");
  add.set_relief(Gtk::RELIEF_NONE);
  add.signal_clicked().connect([this] { editLine(std::nullopt); });
  head.pack_start(add, Gtk::PACK_SHRINK);
  column_.pack_start(head, Gtk::PACK_SHRINK);
  column_.pack_start(linesBox_, Gtk::PACK_SHRINK);

  forWhom_.set_name("supply-for-whom");
  forWhom_.set_placeholder_text(tr("flowForWhom", language_));
  column_.pack_start(clippedLabel(tr("flowForWhom", language_), 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
  column_.pack_start(forWhom_, Gtk::PACK_SHRINK);
  column_.pack_start(clippedLabel(tr("flowForWhomHelp", language_), 2, "color: #6B7280;"), Gtk::PACK_SHRINK);

  column_.pack_start(clippedLabel(tr("supReason", language_), 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
  auto& reasonScroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  reasonScroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  reasonScroller.set_min_content_height(44);
  reasonScroller.set_max_content_height(88);
  // Lets the box grow with the text from 44 to 88 pixels, after which the text scrolls inside it.
  reasonScroller.set_propagate_natural_height(true);
  reasonScroller.set_shadow_type(Gtk::SHADOW_IN);
  reason_.set_name("supply-form-reason");
  reason_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  reasonScroller.add(reason_);
  column_.pack_start(reasonScroller, Gtk::PACK_SHRINK);

  auto& neededRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The range is fixed when the screen is built, while the opening day is a callback that reads
  // the clock at the time it is called.
  const auto [first, last] = neededByRange(Glib::DateTime::create_now_local());
  neededBy_.setRange(first, last);
  neededBy_.setOpeningDay([] { return neededByOpening(Glib::DateTime::create_now_local()); });
  neededBy_.setTexts(dayPickerTexts(language_));
  neededBy_.setFormat([language = language_](const Glib::Date& day) {
    return formatCalendarDay(day.get_year(), day.get_month(), day.get_day(), language);
  });
  neededRow.pack_start(neededBy_, Gtk::PACK_EXPAND_WIDGET);
  auto& clear = *Gtk::make_managed<Gtk::Button>();
  clear.set_name("supply-form-needed-by-clear");
  clear.add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::x));
  clear.set_relief(Gtk::RELIEF_NONE);
  // Keeps show_all_children() at the end of the constructor from showing the button while no date
  // is chosen.
  clear.set_no_show_all(true);
  clear.set_valign(Gtk::ALIGN_END);
  // The captured reference names the managed button on the heap, not a local object, so it still
  // holds after the constructor returns.
  clear.signal_clicked().connect([this, &clear] {
    neededBy_.setDate(std::nullopt);
    // Hides the button whether or not setDate() emits a change.
    clear.hide();
  });
  neededBy_.signalChanged().connect([this, &clear] { clear.set_visible(neededBy_.date().has_value()); });
  neededRow.pack_start(clear, Gtk::PACK_SHRINK);
  column_.pack_start(neededRow, Gtk::PACK_SHRINK);

  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column_);
  pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);

  // Packed outside the scroller, so the total and both buttons stay in view however many lines
  // there are.
  auto& bottom = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  bottom.set_margin_start(padding.left);
  bottom.set_margin_end(padding.right);
  bottom.set_margin_top(8);
  bottom.set_margin_bottom(12);
  auto& totalRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  totalRow.pack_start(clippedLabel(tr("supEstimatedTotal", language_), 1, "color: #6B7280;"), Gtk::PACK_EXPAND_WIDGET);
  total_.set_name("supply-request-total");
  applyFixedStyle(total_, "label { font-size: 18px; font-weight: 800; }");
  totalRow.pack_end(total_, Gtk::PACK_SHRINK);
  bottom.pack_start(totalRow, Gtk::PACK_SHRINK);
  bottom.pack_start(submit_, Gtk::PACK_SHRINK);
  draft_.set_name("supply-form-draft");
  draft_.set_relief(Gtk::RELIEF_NONE);
  draft_.signal_clicked().connect([this] { save(false); });
  bottom.pack_start(draft_, Gtk::PACK_SHRINK);
  pack_end(bottom, Gtk::PACK_SHRINK);
  show_all_children();
  // Fills the list and the total for the first time, with the initial line if one was given.
  refreshLines();
}

void RequestFormScreen::refreshLines() {
  for (Gtk::Widget* child : linesBox_.get_children()) {
    // The rows are made with plain new and are not managed, so removing them does not free them;
    // the delete does, and takes their managed children along. get_children() returns a separate
    // vector, which makes removal inside the loop possible.
    linesBox_.remove(*child);
    delete child;
  }
  if (lines_.empty()) {
    auto* empty = new Gtk::Button();
    empty->set_name("supply-form-empty");
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::plus), Gtk::PACK_SHRINK);
    row.pack_start(clippedLabel(tr("supAddLine", language_), 1, ""), Gtk::PACK_EXPAND_WIDGET);
    empty->add(row);
    empty->signal_clicked().connect([this] { editLine(std::nullopt); });
    linesBox_.pack_start(*empty, Gtk::PACK_SHRINK);
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const RequestDraftLine& line = lines_[i];
    auto* card = new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8);
    card->set_name("supply-form-line-" + std::to_string(i));
    auto& open = *Gtk::make_managed<Gtk::Button>();
    open.set_name("supply-form-line-open-" + std::to_string(i));
    open.set_relief(Gtk::RELIEF_NONE);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts.pack_start(clippedLabel(line.description.empty() ? "—" : line.description, 1, "font-weight: 600;"),
                     Gtk::PACK_SHRINK);
    auto& subtitle = clippedLabel(lineSubtitle(line), 1, "color: #6B7280;");
    subtitle.set_name("supply-form-line-subtitle-" + std::to_string(i));
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
    open.add(texts);
    // Capturing the index by value works because the rows are rebuilt whenever lines_ changes, so
    // a row's number matches its place in the list.
    open.signal_clicked().connect([this, i] { editLine(i); });
    card->pack_start(open, Gtk::PACK_EXPAND_WIDGET);
    auto& remove = *Gtk::make_managed<Gtk::Button>();
    remove.set_name("supply-form-line-remove-" + std::to_string(i));
    remove.set_tooltip_text(tr("supRemoveLine", language_));
    remove.set_relief(Gtk::RELIEF_NONE);
    remove.add(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::trash2));
    remove.signal_clicked().connect([this, i] {
      // refreshLines() deletes the very button whose click is being handled, so the removal waits
      // for the idle loop. track_obj drops the pending call if the screen is destroyed first.
      Glib::signal_idle().connect_once(sigc::track_obj(
          [this, i] {
            // The bound is tested when the idle call runs: with i = 2 and a list that has shrunk
            // to 2 lines meanwhile, nothing is erased and the rows are merely redrawn.
            if (i < lines_.size()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            refreshLines();
          },
          *this));
    });
    card->pack_start(remove, Gtk::PACK_SHRINK);
    linesBox_.pack_start(*card, Gtk::PACK_SHRINK);
  }
  linesBox_.show_all();
  refreshTotal();
}

void RequestFormScreen::refreshTotal() { total_.set_text(formatDzd(requestDraftTotal(lines_))); }

// Returns at once; the sheet runs in the spawned coroutine. No index means a new line.
void RequestFormScreen::editLine(std::optional<std::size_t> index) { fw::spawn(editing(this, index), kLogPrefix); }

fw::Task<void> RequestFormScreen::editing(RequestFormScreen* self, std::optional<std::size_t> index) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  std::optional<RequestDraftLine> current;
  // The sheet works on a copy, so lines_ stays as it was until the user saves. An index past the
  // end opens the sheet as for a new line.
  if (index && *index < self->lines_.size()) current = self->lines_[*index];
  fw::Task<std::optional<RequestDraftLine>> asking =
      editRequestLine(*self, self->container_, current, self->department_);
  const std::optional<RequestDraftLine> saved = co_await std::move(asking);
  // Covers both a sheet closed without saving and a screen destroyed while it was open; neither
  // may reach the code below.
  if (!saved || !alive) co_return;
  // The index is checked again after the wait. If it is now past the end, the saved line is
  // appended instead of being written outside the vector.
  if (index && *index < self->lines_.size())
    self->lines_[*index] = *saved;
  else
    self->lines_.push_back(*saved);
  self->refreshLines();
}

void RequestFormScreen::save(bool submit) {
  if (saving_) return;
  // A draft needs a valid line just as a submitted request does. An empty list fails too, since
  // none_of is true for it.
  if (std::none_of(lines_.begin(), lines_.end(), [](const RequestDraftLine& line) { return line.isValid(); })) {
    showSupplySnack(*this, tr("supNeedOneLine", language_), true);
    return;
  }
  // The form is locked before the spawn, because saving() unlocks it on failure; locking
  // afterwards could undo an unlock that had already happened.
  saving_ = true;
  submit_.setBusy(true);
  draft_.set_sensitive(false);
  fw::spawn(saving(this, submit), kLogPrefix);
}

fw::Task<void> RequestFormScreen::saving(RequestFormScreen* self, bool submit) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  // Taken out of self because the container is still needed after the wait, when the screen may be
  // gone.
  fw::ProviderContainer* container = &self->container_;
  std::optional<Glib::DateTime> neededBy;
  if (const auto day = self->neededBy_.date())
    neededBy = Glib::DateTime::create_utc(day->get_year(), day->get_month(), day->get_day(), 0, 0, 0);
  // Built before the wait, so typing while the request is under way does not alter what is sent.
  const fw::Json body = buildRequestPayload(self->department_, self->lines_, neededBy, self->forWhom_.get_text(),
                                            self->reason_.get_buffer()->get_text(), submit);
  std::string id;
  std::exception_ptr failure;
  try {
    fw::Task<std::string> creating = container->read(supplyApiProvider)->createRequest(body, alive.cancellable());
    id = co_await std::move(creating);
  } catch (...) {
    // Caught here so that an error cannot leave the coroutine with saving_ still set and the
    // buttons locked.
    failure = std::current_exception();
  }
  if (!failure) {
    // Done before the lifetime test: the request now exists on the server, so the list and the
    // summary are out of date even if this screen has gone.
    container->invalidate(purchaseRequestsProvider);
    container->invalidate(supplySummaryProvider);
    if (!alive) co_return;
    showSupplySnack(*self, tr(submit ? "supSubmittedOk" : "supDraftSavedOk", self->language_));
    // An id that cannot be a segment has no page to open: back to the list.
    if (const std::string route = recordRoute("/supply/requests/", id); !route.empty())
      self->router_.replace(route);
    else
      leaveTo(self->router_, "/supply/requests");
    // saving_ stays set on success, so a further press while the page is being replaced cannot
    // create a second request.
    co_return;
  }
  if (!alive) co_return;
  fw::logFailure(kLogPrefix, "the request was not created", failure);
  // Unlocks the form with its fields and lines untouched, so the user can try again without
  // retyping.
  self->saving_ = false;
  self->submit_.setBusy(false);
  self->draft_.set_sensitive(true);
  showSupplySnack(*self, supplyErrorText(self->language_, failure), true);
}

}  // namespace app::supply
