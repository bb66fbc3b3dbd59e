/*
 * Lists the papers that wait for a decision and lets the user accept or refuse each one.
 * PapersReviewScreen watches papersToCheckProvider and makes one PaperCheckCard per paper; a card
 * loads its own picture and sends its own decision. Both buttons end in decide(), the refusal by
 * way of a dialog that asks for a reason. A card does not remove itself: decide() invalidates the
 * provider, and the screen builds new cards when the list that comes back differs. Cards can
 * therefore go while their coroutines wait, which is why those carry lifetime tokens.
 */
#include "features/profile/papers_review_screen.h"

#include <async/cancelled_error.h>
#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/alert_dialog.h>
#include <ui/pan_zoom_image.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <memory>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/best_effort.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/dark_page.h"
#include "components/decoded_image.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/role_aware_error.h"
#include "data/profile/papers_to_check.h"
#include "data/provider_future.h"
#include "features/profile/switch_style.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "papers review: ";
constexpr int kImageHeight = 260;
// Counted in characters after trimming, see askReason().
constexpr std::size_t kShortestReason = 3;

// The label is managed, so the container it is packed into owns it.
Gtk::Label& factLine(const std::string& name, const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  return label;
}

}  // namespace

PaperCheckCard::PaperCheckCard(fw::ProviderContainer& container, StaffPaper paper)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      paper_(std::move(paper)),
      refuse_("", fw::ui::ActionButton::Kind::outlined),
      accept_("", fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  const std::string key = "paper-check-" + paper_.id;
  set_name(key);
  set_margin_bottom(14);
  const std::string language = container.read(localeProvider);
  person_.set_name(key + "-person");
  person_.set_xalign(0);
  person_.set_text(paper_.personName.value_or(""));
  applyFixedStyle(person_, "* { font-size: 17px; font-weight: 800; }");
  kind_.set_name(key + "-kind");
  kind_.set_xalign(0);
  card_.pack_start(person_, Gtk::PACK_SHRINK);
  card_.pack_start(kind_, Gtk::PACK_SHRINK);
  if (paper_.vehicleName) {
    Gtk::Label& vehicle = factLine(key + "-vehicle", *paper_.vehicleName);
    applyFixedStyle(vehicle, "* { font-weight: 700; }");
    card_.pack_start(vehicle, Gtk::PACK_SHRINK);
  }
  // The two arrays run in parallel: entry i gives the end of the widget name and the value,
  // factKeys[i] the label's translation key, so a new fact needs an entry at the same place in
  // both and a higher loop bound. A number of "B12" becomes the translated label followed by ":
  // B12"; a fact without a value gets no line.
  const std::pair<const char*, const std::optional<std::string>*> facts[] = {
      {"number", &paper_.number}, {"category", &paper_.category}, {"expiry", &paper_.expiry}};
  const char* const factKeys[] = {"paperNumber", "paperCategory", "paperExpiry"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!*facts[i].second) continue;
    card_.pack_start(factLine(key + "-" + facts[i].first, tr(factKeys[i], language) + ": " + **facts[i].second),
                     Gtk::PACK_SHRINK);
  }
  card_.pack_start(imageSlot_, Gtk::PACK_SHRINK);
  refuse_.set_name("paper-refuse-" + paper_.id);
  accept_.set_name("paper-accept-" + paper_.id);
  for (fw::ui::ActionButton* button : {&refuse_, &accept_}) button->set_size_request(-1, 52);
  applyFixedStyle(accept_,
                  "* { background-color: #16A34A; background-image: none; border-color: #16A34A; color: #FFFFFF; }");
  refuse_.signal_clicked().connect(sigc::mem_fun(*this, &PaperCheckCard::refuse));
  accept_.signal_clicked().connect(sigc::mem_fun(*this, &PaperCheckCard::accept));
  buttons_.set_homogeneous(true);
  buttons_.set_margin_top(6);
  buttons_.pack_start(refuse_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(accept_, Gtk::PACK_EXPAND_WIDGET);
  card_.pack_start(buttons_, Gtk::PACK_SHRINK);
  pack_start(card_, Gtk::PACK_SHRINK);
  show_all();
  // Runs build() for the first time, which sets the kind and the button labels and asks for the
  // picture.
  ref_.rebuild();
}

PaperCheckCard::~PaperCheckCard() = default;

// Runs again when the language or the picture's state changes. Once the picture is in place
// imageShown_ ends the run early; without it a later change of language would pack a second
// picture into the slot.
void PaperCheckCard::build() {
  const std::string language = ref_.watch(localeProvider);
  kind_.set_text(tr(paperLabelKey(paper_.kind), language));
  refuse_.setLabel(tr("papersRefuse", language));
  accept_.setLabel(tr("papersAccept", language));
  if (!paper_.isImage() || imageShown_) return;
  const auto bytes = ref_.watch(paperImageProvider(paper_.id));
  // An error is logged only once loading has ended. The card then simply has no picture, and its
  // buttons work as before.
  if (bytes.hasError() && !bytes.isLoading()) {
    logUnlessCancelled(kLogPrefix, "a paper's picture did not load", bytes.exception());
    return;
  }
  // Two separate cases leave the slot empty: nothing has arrived yet, or an answer came that holds
  // no picture.
  if (!bytes.hasValue() || !bytes.requireValue()) return;
  const Glib::RefPtr<Gdk::Pixbuf> image = decodedImage(*bytes.requireValue());
  if (!image) {
    fw::debugLog(kLogPrefix, "a paper's picture is no image");
    return;
  }
  auto& view = *Gtk::make_managed<fw::ui::PanZoomImage>(image, "paper-check-" + paper_.id + "-image");
  view.setCornerRadius(8);
  view.set_size_request(-1, kImageHeight);
  view.set_margin_top(6);
  imageSlot_.pack_start(view, Gtk::PACK_SHRINK);
  // Needs its own show(), as the constructor's show_all() ran before the first build().
  view.show();
  imageShown_ = true;
}

void PaperCheckCard::setBusy(bool busy) {
  busy_ = busy;
  refuse_.set_sensitive(!busy);
  accept_.set_sensitive(!busy);
}

// busy_ means that a decision is being sent, asking_ that the refusal dialog is open. The dialog
// does not make the buttons insensitive, so these checks are what keeps a paper from being
// accepted while a reason is being typed. A decision without a reason is an approval.
void PaperCheckCard::accept() {
  if (busy_ || asking_) return;
  setBusy(true);
  fw::spawn(decide(this, lifetime_.token(), std::nullopt), kLogPrefix);
}

void PaperCheckCard::refuse() {
  if (busy_ || asking_) return;
  asking_ = true;
  fw::spawn(askReason(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> PaperCheckCard::askReason(PaperCheckCard* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  // Without a window there is nowhere to ask, so the flag is cleared again; otherwise both buttons
  // would ignore clicks from here on.
  if (!host) {
    self->asking_ = false;
    co_return;
  }
  const std::string language = self->container_.read(localeProvider);
  fw::ui::AlertDialog& dialog = host->openDialog("paper-refuse-dialog", tr("papersRefuse", language), "");
  auto& field = *Gtk::make_managed<fw::ui::TextField>("paper-refuse-reason", tr("papersRefuseWhy", language));
  field.set_name("paper-refuse-reason");
  field.show_all();
  dialog.setContent(field);
  dialog.addButton("cancel", tr("cancel", language));
  dialog.addButton("paper-refuse-send", tr("papersRefuse", language), fw::ui::ActionButton::Kind::filled);
  // Read while the dialog closes, before its widgets go.
  auto typed = std::make_shared<std::optional<std::string>>();
  // The handler and the coroutine share `typed`, so the text outlasts the dialog, while `field`
  // may be used only inside the handler. Cancelling leaves `typed` without a value, which differs
  // from an empty text that was sent.
  dialog.signalResponse().connect([typed, &field](const std::string& response) {
    if (response == "paper-refuse-send") *typed = fw::trimmedText(field.text().raw());
  });
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  if (!alive) co_return;
  self->asking_ = false;
  // Nothing is sent after a cancel or when the reason is too short. Glib::ustring counts
  // characters where std::string counts bytes: "äö" is 4 bytes in UTF-8 but 2 characters, so it
  // falls short of the 3 required.
  if (!*typed || Glib::ustring(**typed).size() < kShortestReason || self->busy_) co_return;
  self->setBusy(true);
  fw::Task<void> deciding = decide(self, alive, std::move(*typed));
  co_await std::move(deciding);
}

// Sends a rejection when there is a reason and an approval when there is none. The card, the
// container and the window can each go during the request, so a token is taken for each beforehand
// and checked before its owner is used again.
fw::Task<void> PaperCheckCard::decide(PaperCheckCard* self, fw::LifetimeToken alive,
                                      std::optional<std::string> reason) {
  fw::ProviderContainer& container = self->container_;
  const fw::LifetimeToken containerAlive = container.lifetimeToken();
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  // Without a host the token is a default one that is not consulted, since the host pointer is
  // tested first.
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken{};
  // Copied out of the card, which may be gone before the request ends.
  const std::string id = self->paper_.id;
  std::exception_ptr failure;
  try {
    std::shared_ptr<KavriApi> api = container.read(apiProvider);
    fw::Task<void> request =
        reason ? rejectPaper(std::move(api), id, std::move(*reason)) : approvePaper(std::move(api), id);
    fw::Task<void> guarded = guardApi(std::move(request));
    co_await std::move(guarded);
  } catch (...) {
    // Only kept here, so that the container is checked before its language is read for the
    // message.
    failure = std::current_exception();
  }
  if (!containerAlive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the decision was not sent", failure);
    // The message goes to the window and not to the card, so the user learns of the failure even
    // if the card has gone. A card that is still there gets its buttons back for another try.
    if (host && hostAlive)
      host->snackBars().showMessage(failureText(container.read(localeProvider), failure, "myPaperFailed"));
    if (alive) self->setBusy(false);
    co_return;
  }
  // The decided paper leaves the list as it is read again; the card stays busy until then.
  container.invalidate(papersToCheckProvider);
  fw::Task<void> refreshTried =
      bestEffort(kLogPrefix, "the list was not read again", awaitSettled(container, papersToCheckProvider));
  co_await std::move(refreshTried);
  // The card can still be there, for instance when the list came back unchanged and the screen
  // kept its cards; its buttons then have to work again.
  if (alive) self->setBusy(false);
}

PapersReviewScreen::PapersReviewScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      bar_("papers-review-bar", tr("papersCheckTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("papers-review");
  layOutDarkPage(*this, bar_, scroller_, "papers-review-list", body_, container_, router);
  show_all();
  ref_.rebuild();
}

PapersReviewScreen::~PapersReviewScreen() = default;

// Shows the list, the error or the loading state. The value is tested first, so a list that is
// already known stays in view while it is read again.
void PapersReviewScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("papersCheckTitle", language));
  const auto papers = ref_.watch(papersToCheckProvider);
  if (!papers.hasValue()) {
    // Forgets the list because its cards are about to be replaced. If shown_ were kept, the same
    // list arriving again would count as unchanged and the loading or error view would stay.
    shown_.reset();
    if (papers.hasError() && !papers.isLoading()) {
      logUnlessCancelled(kLogPrefix, "the list did not load", papers.exception());
      return body_.display(*Gtk::make_managed<RoleAwareError>(
          container_, papers.exception(), [this] { container_.invalidate(papersToCheckProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  // A reload keeps the cards, and their busy state, until the list has changed.
  if (shown_ && *shown_ == papers.requireValue()) return;
  // A changed list replaces all cards, not just the decided one: when [A, B] becomes [B], B gets a
  // new card too. A decision still being sent from B's old card carries on without it, which is
  // what the checks of `alive` in decide() allow for.
  shown_ = papers.requireValue();
  showPapers(*shown_, language);
}

void PapersReviewScreen::showPapers(const std::vector<StaffPaper>& papers, const std::string& language) {
  if (papers.empty()) {
    auto& none = *Gtk::make_managed<Gtk::Label>(tr("papersCheckNone", language));
    none.set_name("papers-check-none");
    none.set_halign(Gtk::ALIGN_CENTER);
    none.set_valign(Gtk::ALIGN_CENTER);
    none.set_margin_top(48);
    styleHint(none);
    none.set_xalign(0.5);
    none.show();
    return body_.display(none);
  }
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  list.set_margin_start(16);
  list.set_margin_end(16);
  list.set_margin_top(16);
  list.set_margin_bottom(16);
  // Each card gets its own copy of the paper, so it does not depend on shown_, which a later
  // build() overwrites.
  for (const StaffPaper& paper : papers)
    list.pack_start(*Gtk::make_managed<PaperCheckCard>(container_, paper), Gtk::PACK_SHRINK);
  list.show();
  body_.display(list, false);
}

}  // namespace app
