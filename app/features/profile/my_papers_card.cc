/*
 * Lists the member's papers with their review state and takes a tapped one through facts, scan and
 * upload. build() copies the provider's list into papers_, and placeRows() draws all rows from
 * papers_, marker_ and language_, so any change of those is followed by a full redraw. The add
 * button opens a sheet of personal kinds whose choice enters the same scan() as a row tap. After a
 * successful upload the provider is invalidated, which brings the new state back through build().
 * The coroutines test their lifetime token after a wait before using the card.
 */
#include "features/profile/my_papers_card.h"

#include <async/cancelled_error.h>
#include <async/spawn.h>
#include <gtkmm/button.h>
#include <state/state.h>
#include <ui/bottom_sheet.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/role_aware_error.h"
#include "data/orgs/org_providers.h"
#include "data/wire/server_error_code.h"
#include "features/profile/paper_facts_dialog.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "my papers: ";

struct RowLook {
  const char* colour;
  char32_t glyph;
  const char* subtitleKey;
};

// A null paper, meaning none was sent, and a status not listed here both get the last look, "to
// scan", which leaves the row open for a tap.
RowLook lookOf(const StaffPaper* paper) {
  const std::string status = paper ? paper->status : std::string();
  if (status == "approved") return {"#16A34A", fw::ui::lucide::circleCheck, "paperApproved"};
  if (status == "pending") return {"#F79527", fw::ui::lucide::timer, "paperPending"};
  if (status == "rejected") return {"#DC3545", fw::ui::lucide::circleAlert, "paperRejected"};
  return {"#94A3B8", fw::ui::lucide::scanLine, "paperToScan"};
}

std::string markerOf(const std::string& kind, const std::optional<std::string>& truckId) {
  return kind + ":" + truckId.value_or("");
}

}  // namespace

MyPapersCard::MyPapersCard(fw::ProviderContainer& container, PaperScanner scanner)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      scanner_(std::move(scanner)),
      language_(container.read(localeProvider)),
      add_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  card_.set_margin_start(16);
  card_.set_margin_end(16);
  title_.set_name("my-papers-title");
  title_.set_xalign(0);
  applyFixedStyle(title_, "* { font-weight: 800; font-size: 16px; }");
  loading_.set_name("my-papers-loading");
  loading_.set_no_show_all(true);
  loading_.setFraction(std::nullopt);
  add_.set_name("paper-add");
  add_.set_size_request(-1, 48);
  add_.set_margin_top(4);
  add_.signal_clicked().connect(sigc::mem_fun(*this, &MyPapersCard::addOther));
  card_.pack_start(title_, Gtk::PACK_SHRINK);
  card_.pack_start(loading_, Gtk::PACK_SHRINK);
  card_.pack_start(rows_, Gtk::PACK_SHRINK);
  card_.pack_start(add_, Gtk::PACK_SHRINK);
  pack_start(card_, Gtk::PACK_SHRINK);
  show_all();
  ref_.rebuild();
}

MyPapersCard::~MyPapersCard() = default;

// A loaded value is drawn even while a reload runs, so the rows do not vanish behind the progress
// line. An error is shown only once loading has stopped.
void MyPapersCard::build() {
  language_ = ref_.watch(localeProvider);
  title_.set_text(tr("myPapersTitle", language_));
  add_.setLabel(tr("myPaperAdd", language_));
  const auto papers = ref_.watch(myPapersProvider);
  loading_.set_visible(papers.isLoading());
  if (papers.hasValue()) {
    papers_ = papers.requireValue();
    add_.show();
    placeRows();
  } else if (papers.hasError() && !papers.isLoading()) {
    // Dropping the old list also makes placeRows() do nothing, so an upload that ends later cannot
    // draw stale rows over the error view.
    papers_.reset();
    logUnlessCancelled(kLogPrefix, "the papers did not load", papers.exception());
    add_.hide();
    rows_.display(*Gtk::make_managed<RoleAwareError>(container_, papers.exception(),
                                                     [this] { container_.invalidate(myPapersProvider); }));
  } else if (!papers_) {
    add_.hide();
    rows_.clear();
  }
}

// Builds a new list each time and hands it to the slot, so no row is ever updated in place. row()
// dereferences papers_, which is why an empty one must return first.
void MyPapersCard::placeRows() {
  if (!papers_) return;
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  for (const std::string& kind : personalPaperKinds(*papers_))
    list.pack_start(row(kind, std::nullopt, "paper-" + kind), Gtk::PACK_SHRINK);
  for (const PaperTruck& truck : papers_->trucks) {
    auto& heading = *Gtk::make_managed<Gtk::Label>(tr("myTruckPapers", language_) + " · " + truck.name);
    heading.set_name("truck-papers-" + truck.id);
    heading.set_xalign(0);
    heading.set_margin_top(10);
    applyFixedStyle(heading, "* { font-weight: 800; }");
    list.pack_start(heading, Gtk::PACK_SHRINK);
    for (std::string_view kind : kTruckPaperKinds) {
      const std::string name(kind);
      list.pack_start(row(name, truck.id, "paper-" + name + "-" + truck.id), Gtk::PACK_SHRINK);
    }
  }
  list.show_all();
  rows_.display(list, false);
}

// The caller must pack the returned button, which is managed. Its key is also the prefix of the
// parts' names: "paper-k-7" gives "paper-k-7-title".
Gtk::Widget& MyPapersCard::row(const std::string& kind, const std::optional<std::string>& truckId,
                               const std::string& key) {
  const StaffPaper* paper = firstPaperOf(*papers_, kind, truckId);
  const RowLook look = lookOf(paper);
  const bool approved = paper && paper->status == "approved";
  // An empty marker_ equals no string, so no row is busy while nothing is being sent.
  const bool busy = marker_ == markerOf(kind, truckId);
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(key);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  if (busy) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(22);
    spinner.set_name(key + "-busy");
    line.pack_start(spinner, Gtk::PACK_SHRINK);
  } else {
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(look.glyph);
    icon.set_name(key + "-icon");
    applyFixedStyle(icon, std::string("* { font-size: 28px; color: ") + look.colour + "; }");
    line.pack_start(icon, Gtk::PACK_SHRINK);
  }
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& title = *Gtk::make_managed<Gtk::Label>(tr(paperLabelKey(kind), language_));
  title.set_name(key + "-title");
  title.set_xalign(0);
  applyFixedStyle(title, "* { font-weight: 700; color: #FFFFFF; }");
  std::string subtitleText = tr(look.subtitleKey, language_);
  // A refused paper shows its reason after the state, joined with a colon; without a reason the
  // state stands alone.
  if (paper && paper->status == "rejected" && paper->rejectReason) subtitleText += ": " + *paper->rejectReason;
  auto& subtitle = *Gtk::make_managed<Gtk::Label>(subtitleText);
  subtitle.set_name(key + "-subtitle");
  subtitle.set_xalign(0);
  subtitle.set_line_wrap(true);
  applyFixedStyle(subtitle, std::string("* { font-size: 12px; color: ") + look.colour + "; }");
  texts.pack_start(title, Gtk::PACK_SHRINK);
  texts.pack_start(subtitle, Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  if (!approved) {
    auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
    chevron.set_name(key + "-chevron");
    line.pack_end(chevron, Gtk::PACK_SHRINK);
  }
  button.add(line);
  // A refused or waiting paper can still be tapped and sent again.
  button.set_sensitive(!busy && !approved);
  // The handler keeps its own copies of the kind and truck, because the references passed in may
  // belong to a loop variable of placeRows().
  button.signal_clicked().connect([this, kind, truckId] { scan(kind, truckId); });
  return button;
}

// The strings are taken by value and moved into the task: placeRows() replaces the tapped button,
// and with it the copies its handler held, while the task still needs them.
void MyPapersCard::scan(std::string kind, std::optional<std::string> truckId) {
  if (marker_ == markerOf(kind, truckId)) return;
  fw::spawn(scanAndSend(this, lifetime_.token(), std::move(kind), std::move(truckId)), kLogPrefix);
}

void MyPapersCard::addOther() {
  if (choosing_) return;
  choosing_ = true;
  fw::spawn(chooseOther(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> MyPapersCard::chooseOther(MyPapersCard* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) {
    // Without a window no sheet can open, so the flag is released at once; otherwise the add
    // button would stay dead.
    self->choosing_ = false;
    co_return;
  }
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  list.set_name("paper-kind-sheet");
  auto& handle = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  handle.set_size_request(36, 4);
  handle.set_halign(Gtk::ALIGN_CENTER);
  handle.set_margin_top(6);
  handle.set_margin_bottom(8);
  applyFixedStyle(handle, "* { background-color: #64748B; border-radius: 2px; }");
  list.pack_start(handle, Gtk::PACK_SHRINK);
  // The sheet is opened before its choices are added because each choice needs the sheet in order
  // to close it with its kind.
  fw::ui::BottomSheet& sheet = host->openSheet(list);
  for (std::string_view kind : kPersonalPaperKinds) {
    auto& choice = *Gtk::make_managed<Gtk::Button>();
    choice.set_name("paper-kind-" + std::string(kind));
    choice.set_relief(Gtk::RELIEF_NONE);
    auto& label = *Gtk::make_managed<Gtk::Label>(tr(paperLabelKey(kind), self->language_));
    label.set_xalign(0);
    choice.add(label);
    choice.signal_clicked().connect([&sheet, chosen = std::string(kind)] { sheet.close(std::any(chosen)); });
    list.pack_start(choice, Gtk::PACK_SHRINK);
  }
  list.show_all();
  fw::Task<std::any> closing = modalClosed(sheet);
  const std::any value = co_await std::move(closing);
  if (!alive) co_return;
  self->choosing_ = false;
  // The cast gives null when the sheet closed with anything but a kind, such as no value at all,
  // and then nothing starts. A kind chosen here is personal, so no truck goes with it.
  if (const auto* kind = std::any_cast<std::string>(&value)) self->scan(*kind, std::nullopt);
}

// Until the upload begins, a card that has gone ends the task quietly. Once it has begun, the
// outcome is still reported and the list refreshed without the card, and only the last two steps
// need it.
fw::Task<void> MyPapersCard::scanAndSend(MyPapersCard* self, fw::LifetimeToken alive, std::string kind,
                                         std::optional<std::string> truckId) {
  fw::ProviderContainer& container = self->container_;
  const fw::LifetimeToken containerAlive = container.lifetimeToken();
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken{};
  // Copied because a message may be due after the card, and its language_, have gone.
  const std::string language = self->language_;
  auto show = [&](const char* key) {
    if (containerAlive && host && hostAlive) host->snackBars().showMessage(tr(key, language));
  };
  PaperFacts facts;
  // Kinds that carry no facts skip the dialog and are sent with empty ones. Leaving the dialog
  // gives no value and ends the task before the scanner opens.
  if (paperFactsAsked(kind).any()) {
    fw::Task<std::optional<PaperFacts>> asking = askPaperFacts(self, language, kind);
    std::optional<PaperFacts> given = co_await std::move(asking);
    if (!alive || !given) co_return;
    facts = std::move(*given);
  }
  std::optional<DocumentScanResult> scan;
  try {
    fw::Task<std::optional<DocumentScanResult>> scanning = self->scanner_();
    scan = co_await std::move(scanning);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the scan failed", failure);
    // A cancelled scan shows no message; other failures do.
    if (!isCancellation(failure)) show("myPaperFailed");
    co_return;
  }
  // No scan, or one without pages, means there is nothing to send.
  if (!alive || !scan || scan->pages.empty()) co_return;
  self->marker_ = markerOf(kind, truckId);
  // Redraws so that the marked row swaps its icon for the spinner and stops taking taps.
  self->placeRows();
  std::exception_ptr failure;
  try {
    // The body is built inside the try, so a failure there is reported like a failed upload and
    // the marker is still cleared.
    fw::HttpBody body = paperUploadBody(container.read(effectiveOrgIdProvider), kind, truckId, facts, *scan);
    fw::Task<void> sending = guardApi(sendPaper(container.read(apiProvider), std::move(body)));
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!containerAlive) co_return;
  if (!failure) {
    container.invalidate(myPapersProvider);
    show("myPaperSent");
  } else {
    logUnlessCancelled(kLogPrefix, "the paper was not sent", failure);
    // The server's "duplicate_file" code gets a text of its own; any other failure gets the
    // general one.
    if (!isCancellation(failure)) show(serverErrorCode(failure) == "duplicate_file" ? "myPaperDuplicate" : "myPaperFailed");
  }
  if (!alive) co_return;
  // Must come before the redraw, or the row would be drawn busy again.
  self->marker_.reset();
  self->placeRows();
}

}  // namespace app
