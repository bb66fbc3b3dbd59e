/*
 * Builds the fixed frame of the page once, in the constructor, and leaves the changing part to
 * build(). showMonth() stores a month and asks ref_ for a rebuild; build() then watches the notes
 * under the pair of customer id and month key and fills slot_ with one of four states: failure,
 * loading, empty or list. card() makes the rows when the list asks for them, so the notes are
 * shared with its callback. The phone call runs beside this cycle as a spawned task that checks a
 * lifetime token before it touches the screen again.
 */
#include "features/production/customer_history_screen.h"

#include <async/spawn.h>
#include <glibmm/datetime.h>
#include <gtkmm/spinner.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <functional>
#include <memory>
#include <utility>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "base/time/iso_date_time.h"
#include "components/external_link.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "components/tel_uri.h"
#include "data/production/production_format.h"
#include "data/production/stats_rules.h"
#include "features/production/lazy_rows.h"
#include "features/production/load_failed.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_guard.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/route_table_provider.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "customer history: ";
constexpr char kAmber[] = "#F59E0B";

// Joins the non-empty parts with a middle dot. The dot is added only once there is text before it,
// so gaps leave no stray separators: "A", "" and "B" give "A · B".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    text += (text.empty() ? "" : " · ") + part;
  }
  return text;
}

// The phone and the token are taken by value and so live in the coroutine's frame. The widget is a
// bare pointer that may be gone once the link has been tried, so after the wait it is used only
// past the check of `alive`.
fw::Task<void> callNumber(fw::ProviderContainer* container, std::string phone, Gtk::Widget* widget,
                          fw::LifetimeToken alive) {
  std::function<std::string()> link = [phone] { return telUri(phone); };
  auto opening = openExternalLink(*container, std::move(link));
  const bool opened = co_await opening;
  if (opened) co_return;
  fw::debugLog(kLogPrefix, "the call link did not open");
  if (!alive) co_return;
  if (auto* host = fw::ui::WindowHost::of(*widget))
    host->snackBars().showMessage(tr("callDriverFailed", container->read(localeProvider)));
}

// The delivery day as every screen writes a day; a text that is no day stays as it came.
std::string dayText(const std::string& date, const std::string& language) {
  // An empty date skips the parser and comes back empty, which joined() then drops from the card's
  // line.
  const std::optional<Glib::DateTime> day = date.empty() ? std::nullopt : parseIsoDateTime(date);
  return day ? formatCalendarDay(day->get_year(), day->get_month(), day->get_day_of_month(), language) : date;
}

}  // namespace

// The clock is read when the screen is constructed, as this is the default argument there; a page
// left open past the end of a month stays on the month it had.
HistoryMonth currentHistoryMonth() {
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  return HistoryMonth{now.get_year(), now.get_month()};
}

// The bar's title is read from customer_, not from the parameter, which has been moved from by
// then. This needs customer_ to stay declared before bar_.
CustomerHistoryScreen::CustomerHistoryScreen(fw::ProviderContainer& container, fw::Router& router,
                                             PlantCustomer customer, HistoryMonth month)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      customer_(std::move(customer)),
      month_(month),
      bar_("customer-history-bar", customer_.name, tr("routeBack", container.read(localeProvider))),
      call_(fw::ui::lucide::phone, ""),
      previous_(fw::ui::lucide::chevronLeft, ""),
      next_(fw::ui::lucide::chevronRight, ""),
      ref_(container, [this] { build(); }) {
  set_name("customer-history");
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  identity_.set_name("customer-history-identity");
  identity_.set_border_width(12);
  identity_.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::contact), Gtk::PACK_SHRINK);
  identityText_.set_text(customerSubtitle(customer_));
  identityText_.set_xalign(0);
  identity_.pack_start(identityText_, Gtk::PACK_EXPAND_WIDGET);
  call_.set_name("customer-history-call");
  call_.signal_clicked().connect([this] { call(); });
  identity_.pack_start(call_, Gtk::PACK_SHRINK);
  pack_start(identity_, Gtk::PACK_SHRINK);
  previous_.set_name("customer-history-previous");
  // month_ is read at the press, not captured, so two presses go back two months.
  previous_.signal_clicked().connect([this] { showMonth(month_.previous()); });
  next_.set_name("customer-history-next");
  next_.signal_clicked().connect([this] { showMonth(month_.next()); });
  monthLabel_.set_name("customer-history-month");
  applyFixedStyle(monthLabel_, "label { font-weight: 800; }");
  monthRow_.set_border_width(8);
  monthRow_.pack_start(previous_, Gtk::PACK_SHRINK);
  monthRow_.pack_start(monthLabel_, Gtk::PACK_EXPAND_WIDGET);
  monthRow_.pack_start(next_, Gtk::PACK_SHRINK);
  pack_start(monthRow_, Gtk::PACK_SHRINK);
  slot_.set_vexpand(true);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  // This comes before the no-show-all marks below, because a widget marked that way is skipped
  // together with its children, and the icon and text of the identity row would stay hidden.
  show_all_children();
  bar_.showBack(offersBackStep(container_, router_));
  // Shown or hidden here only, whatever shows the page.
  bar_.set_no_show_all(true);
  identity_.set_no_show_all(true);
  call_.set_no_show_all(true);
  // The row needs either number, the button needs the phone: a customer with only a tax number
  // gets the row without the button.
  identity_.set_visible(customer_.phone || customer_.taxId);
  call_.set_visible(customer_.phone.has_value());
  ref_.rebuild();
}

// The month has to be stored before the rebuild, since build() takes both the label and the
// provider key from month_.
void CustomerHistoryScreen::showMonth(HistoryMonth month) {
  month_ = month;
  ref_.rebuild();
}

void CustomerHistoryScreen::call() {
  if (!customer_.phone) return;
  fw::spawn(callNumber(&container_, *customer_.phone, this, lifetime_.token()), kLogPrefix);
}

void CustomerHistoryScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  call_.setTooltip(tr("dfCall", language));
  // The toolkit's own texts of the page buttons.
  previous_.setTooltip(tr("prodPreviousPage", language));
  next_.setTooltip(tr("prodNextPage", language));
  monthLabel_.set_text(month_.key());
  // Customer and month together form the key, so another month is another entry with its own
  // loading and failure state.
  const CustomerHistoryKey key{customer_.id, month_.key()};
  const auto notes = ref_.watch(customerHistoryProvider(key));
  clearHistoryBox(slot_);
  // The failure is tested first, so it is shown even if the state should also hold a value.
  if (notes.hasError()) {
    fw::logFailure(kLogPrefix, "the month did not load", notes.exception());
    slot_.pack_start(
        *Gtk::make_managed<LoadFailed>([this, key] { container_.invalidate(customerHistoryProvider(key)); }, language),
        Gtk::PACK_EXPAND_WIDGET);
  } else if (!notes.hasValue()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_name("customer-history-loading");
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_size_request(32, 32);
    spinner->start();
    slot_.pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
  } else if (notes.requireValue().empty()) {
    auto* none = Gtk::make_managed<Gtk::Label>(tr("prodHistoryEmpty", language));
    none->set_name("customer-history-empty");
    slot_.pack_start(*none, Gtk::PACK_EXPAND_WIDGET);
  } else {
    // The cards are made after build() has returned. The list's callback holds this shared copy,
    // which keeps the notes alive and the indexes valid for as long as it may be called.
    auto shown = std::make_shared<const std::vector<HistoryNote>>(notes.requireValue());
    double volume = 0;
    // The raw volumes are added and only the sum is formatted, so the rounding of single cards
    // does not add up in the total.
    for (const HistoryNote& note : *shown) volume += note.volumeM3;
    auto* total = Gtk::make_managed<Gtk::Label>(
        filledText("prodHistoryTotal", language,
                   {{"notes", stats::statsNotes(static_cast<std::int64_t>(shown->size()), language)},
                    {"volume", formatQuantity(volume, "m³", language, 1)}}));
    total->set_name("customer-history-total");
    total->set_xalign(0);
    total->set_margin_start(12);
    applyFixedStyle(*total, std::string("label { font-weight: 800; color: ") + kAmber + "; }");
    slot_.pack_start(*Gtk::make_managed<LazyRows>(
                         "customer-history-list", shown->size(),
                         [this, shown](std::size_t index) { return card((*shown)[index], index); }, total),
                     Gtk::PACK_EXPAND_WIDGET);
  }
  slot_.show_all();
}

// Rows are named by their position, so a note without an id still has a distinct name. The
// language is read, not watched, as this runs from the list's callback; build() watches it and
// makes a new list when it changes.
fw::ui::ListRow* CustomerHistoryScreen::card(const HistoryNote& note, std::size_t index) {
  const std::string key = "history-note-" + std::to_string(index);
  const std::string language = container_.read(localeProvider);
  auto* row = Gtk::make_managed<fw::ui::ListRow>(
      key, note.deliveryNoteNumber.value_or("—"),
      joined({dayText(note.date, language), note.mixCode, note.siteName.value_or(""), note.vehicleName.value_or("")}));
  row->setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText));
  // The title label is reached by its name inside the row. If it is not found or is no label, the
  // cast gives null and the row keeps its normal look.
  if (auto* title = dynamic_cast<Gtk::Label*>(fw::ui::findWidget(*row, key + "-title")))
    applyFixedStyle(*title, "label { font-family: monospace; font-weight: bold; }");
  auto* volume = Gtk::make_managed<Gtk::Label>(formatQuantity(note.volumeM3, "m³", language, 1));
  volume->set_name(key + "-volume");
  applyFixedStyle(*volume, "label { font-weight: 800; }");
  row->setTrailing(*volume);
  if (note.deliveryNoteNumber && !note.id.empty()) {
    // This screen lies above the shell: the note goes above it, and Back comes here again.
    const std::string target = recordRoute("/more/plan/trip/", note.id, "/note");
    // The access rule is asked when the card is made, not at the press; a row whose path is empty
    // or refused gets no handler.
    if (!target.empty() && RouteGuard(container_.read(routeAccessProvider)).routeAllowed(targetPath(target)))
      row->signalActivated().connect([this, target, tripId = note.id] {
        router_.pushDetached(target, container_.read(routeTableProvider).deliveryNotePage(container_, tripId));
      });
  }
  return row;
}

}  // namespace app
