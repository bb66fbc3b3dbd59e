/*
 * Shows one deal in a tall modal sheet and starts what can be done with it: moving its stage,
 * making a quote, logging a contact, opening its account. The sheet opens with the deal the caller
 * had, while build() watches the full record and fills the body once it arrives. Any watched
 * provider that changes runs build() again, which empties and refills the body, so actions do not
 * patch widgets but invalidate providers. The actions run as coroutines that may outlast the
 * sheet; they carry a lifetime token and take the container and ids out of the sheet before they
 * wait.
 */
#include "features/crm/deal_record_sheet.h"

#include <async/spawn.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>
#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "components/run_fleet_write.h"
#include "components/tall_sheet.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_activity_row.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_log_sheet.h"
#include "features/crm/crm_people.h"
#include "features/crm/crm_pipeline_pieces.h"
#include "features/crm/crm_quote_sheet.h"
#include "features/crm/crm_record_sheets.h"
#include "features/crm/crm_stage_move.h"
#include "features/crm/crm_vocabulary.h"
#include "features/crm/deal_lines.h"
#include "features/crm/deal_next_step.h"
#include "features/crm/deal_properties.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm deal: ";

// The token is tested first, so a destroyed widget is never asked whether it is mapped. The second
// test covers a sheet that still exists but is no longer on screen.
bool shown(const fw::LifetimeToken& alive, Gtk::Widget& widget) { return alive && widget.get_mapped(); }

Gtk::Label& greyLine(const std::string& name, const std::string& text) {
  auto& line = *Gtk::make_managed<Gtk::Label>(text);
  line.set_name(name);
  line.set_xalign(0);
  line.set_line_wrap(true);
  applyFixedStyle(line, "label { color: #94A3B8; }");
  return line;
}

// The chips of the five stages with a chevron between neighbours and the line under them.
Gtk::Widget& stageStepper(fw::Ref& ref, const CrmDeal& deal, bool canManage, std::function<void(std::string)> onMove) {
  const std::string language = ref.watch(localeProvider);
  // One reading of the clock serves both the age in the stage and the rotting test, so the text
  // and its colour cannot disagree.
  const std::int64_t nowMs = crmNowMs(ref);
  auto& stepper = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  stepper.set_name("crm-deal-stepper");
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  // A chevron goes before every chip but the first, which puts one between neighbours and none at
  // either end.
  bool first = true;
  for (const CrmStageInfo& info : kCrmDealStages) {
    const std::string stage(info.stage);
    if (!first) {
      auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
      applyFixedStyle(chevron, "label { color: #475569; font-size: 12px; }");
      chips.pack_start(chevron, Gtk::PACK_SHRINK);
    }
    first = false;
    const bool current = stage == deal.stage;
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(
        tr(crmDealStageKey(stage), language), current, [onMove, stage] { onMove(stage); }, info.color);
    chip.set_name("crm-deal-move-" + stage);
    // The current stage cannot be picked again. moveTo repeats both conditions, so the chip's
    // state is not the only guard.
    chip.set_sensitive(canManage && !current);
    chips.pack_start(chip, Gtk::PACK_SHRINK);
  }
  stepper.pack_start(chips, Gtk::PACK_SHRINK);
  const std::string stageName = tr(crmDealStageKey(deal.stage), language);
  // An open deal tells how long it has been in its stage; a closed one tells when it was won or,
  // without that date, when it was lost.
  const std::string text =
      deal.isOpen() ? crmInStageSinceText(stageName, deal.ageInStage(nowMs), language)
                    : crmFill(ref, "crmDealClosed",
                              {{"stage", stageName}, {"when", crmAgo(ref, deal.wonAt ? deal.wonAt : deal.lostAt)}});
  auto& line = *Gtk::make_managed<Gtk::Label>(text);
  line.set_name("crm-deal-stage-line");
  line.set_xalign(0);
  line.set_line_wrap(true);
  const bool rotting = deal.isRotting(nowMs);
  applyFixedStyle(line, rotting ? "label { color: #DC3545; font-weight: bold; }" : "label { color: #94A3B8; }");
  if (rotting) line.get_style_context()->add_class("crm-rotting");
  stepper.pack_start(line, Gtk::PACK_SHRINK);
  return stepper;
}

// Creates the quote, reloads what depends on it, then swaps the deal sheet for the quote sheet. If
// creating fails, the exception leaves at the wait: nothing is invalidated and the deal sheet
// stays open.
fw::Task<void> quoteSteps(std::shared_ptr<const CrmRepository> repository, fw::ProviderContainer* container,
                          std::string dealId, Gtk::Widget* window, CrmDealRecordSheet* self, fw::LifetimeToken alive) {
  fw::Task<CrmQuote> creating = repository->createQuoteFromDeal(dealId);
  CrmQuote quote = co_await std::move(creating);
  // The invalidations come before the check of the sheet and use only the container, so the new
  // quote shows up elsewhere even when the user has closed the deal meanwhile.
  container->invalidate(crmDealRecordProvider(dealId));
  container->invalidate(crmQuotesProvider);
  container->invalidate(crmDealsProvider);
  // Someone who has left the deal sheet does not get a quote sheet opened over what they are doing
  // now.
  if (!shown(alive, *self)) co_return;
  if (fw::ui::ModalLayer* layer = enclosingModal(*self)) layer->close();
  // Opened over the window and not over `self`, whose layer has just been closed. The quote was
  // moved in, so it is not available after this.
  fw::Task<void> showing = showCrmQuoteSheet(*window, *container, std::move(quote));
  co_await std::move(showing);
}

}  // namespace

// Finds whom the deal is with: the record's client first, then its lead, then the bare lead
// reference on the deal. A returned account has exactly one of client and lead set, and callers
// count on this when they read the lead after finding no client.
std::optional<CrmDealAccount> crmDealAccount(const CrmDealRecord& record) {
  CrmDealAccount account;
  const CrmDeal& deal = record.deal;
  if (record.client) {
    account.client = record.client;
    account.name = record.client->name;
  } else if (record.lead) {
    account.lead = record.lead;
    account.name = record.lead->name;
  } else if (deal.leadId) {
    // The deal carries just the lead's id and name, so a small lead is made from them with a fixed
    // status and source. A deal with leadId "l7" and leadName "Harbour" gives a lead with that id,
    // named "Harbour".
    CrmLead lead;
    lead.id = *deal.leadId;
    lead.name = deal.leadName.value_or("");
    lead.status = "new";
    lead.source = "other";
    account.lead = lead;
    account.name = lead.name;
  }
  // An account without a name counts as none, even if its id is known. The branches above do not
  // fall through either: a client with an empty name hides a lead that has one.
  if (account.name.empty()) return std::nullopt;
  return account;
}

// opened_ keeps the deal as it was handed over and serves as the fallback in build(), while shown_
// is replaced on every build.
CrmDealRecordSheet::CrmDealRecordSheet(fw::ProviderContainer& container, std::string dealId, CrmDeal deal)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      dealId_(std::move(dealId)),
      opened_(deal),
      shown_(std::move(deal)),
      close_(fw::ui::lucide::x, tr("opsSheetClose", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(*this, "box#crm-deal-sheet { background: #0F172A; padding: 12px; }");
  title_.set_name("crm-deal-title");
  title_.set_xalign(0);
  title_.set_line_wrap(true);
  title_.set_lines(2);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(title_, "label { color: #FFFFFF; font-size: 18px; font-weight: 800; }");
  subtitle_.set_name("crm-deal-subtitle");
  subtitle_.set_xalign(0);
  // Left out of show_all, so that buildHeader alone decides whether the line is visible; a deal
  // without an account has no empty line under its title.
  subtitle_.set_no_show_all(true);
  applyFixedStyle(subtitle_, "label { color: #94A3B8; }");
  heading_.pack_start(title_, Gtk::PACK_SHRINK);
  heading_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  header_.pack_start(heading_, Gtk::PACK_EXPAND_WIDGET);
  pill_.set_valign(Gtk::ALIGN_START);
  header_.pack_start(pill_, Gtk::PACK_SHRINK);
  close_.set_name("crm-deal-close");
  close_.set_valign(Gtk::ALIGN_START);
  close_.signal_clicked().connect([this] { close(); });
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);
  body_.set_name("crm-deal-body");
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(body_);
  reloadWhenPulled(scroll_, [this] { refresh(); });
  pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build. It has to come last, since build() fills the title, pill and body set up
  // above.
  ref_.rebuild();
}

CrmDealRecordSheet::~CrmDealRecordSheet() = default;

// Reloads the deal list along with the record, so the list behind the sheet does not keep older
// values than the sheet.
void CrmDealRecordSheet::refresh() {
  container_.invalidate(crmDealRecordProvider(dealId_));
  container_.invalidate(crmDealsProvider);
}

void CrmDealRecordSheet::close() {
  // Outside a modal layer there is nothing to close, and the call does nothing.
  if (fw::ui::ModalLayer* layer = enclosingModal(*this)) layer->close();
}

void CrmDealRecordSheet::build() {
  // All three are watched before the branches below, so whichever state is drawn, a change of
  // language, permission or record builds the sheet again.
  const std::string language = ref_.watch(localeProvider);
  const bool canManage = ref_.watch(canManageCrmProvider);
  const auto value = ref_.watch(crmDealRecordProvider(dealId_));
  // A reload that fails, or is still under way, leaves the last record on show.
  if (value.hasValue()) record_ = value.requireValue();
  // A record whose deal has no id is not used for the deal itself: the header and the properties
  // then stay with the deal the sheet was opened with, while the record still supplies log, quotes
  // and contacts.
  shown_ = record_ && !record_->deal.id.empty() ? record_->deal : opened_;
  if (value.hasError()) logUnlessCancelled(kLogPrefix, "the deal did not load", value.exception());
  buildHeader(language);
  // The body is filled from scratch each time; without this every rebuild would append a second
  // copy of the sections.
  fw::ui::releaseChildren(body_);
  // The record is asked for before the error. A failed reload therefore goes to the log only, and
  // the failure text appears just when no record has been loaded since the sheet was opened. With
  // neither record nor error the spinner is shown.
  if (record_) {
    buildRecord(*record_, canManage, language);
  } else if (value.hasError()) {
    auto& failure = *Gtk::make_managed<Gtk::Label>(failureText(ref_, value.exception(), "crmRecordFailed"));
    failure.set_name("crm-deal-failure");
    failure.set_line_wrap(true);
    failure.set_xalign(0);
    applyFixedStyle(failure, "label { color: #F87171; }");
    body_.pack_start(failure, Gtk::PACK_SHRINK);
  } else {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("crm-deal-loading");
    spinner.start();
    body_.pack_start(spinner, Gtk::PACK_SHRINK);
  }
  body_.show_all();
}

void CrmDealRecordSheet::buildHeader(const std::string& language) {
  title_.set_text(shown_.title.empty() ? tr("crmPipelineTitle", language) : shown_.title);
  const std::string account = shown_.accountLabel().value_or("");
  subtitle_.set_text(account);
  subtitle_.set_visible(!account.empty());
  // The pill for the old stage has to go before the new one is added, or both would stand side by
  // side.
  fw::ui::releaseChildren(pill_);
  pill_.pack_start(*Gtk::make_managed<CrmDealStagePill>(ref_, shown_.stage), Gtk::PACK_SHRINK);
  pill_.show_all();
}

void CrmDealRecordSheet::buildRecord(const CrmDealRecord& record, bool canManage, const std::string& language) {
  // Taken from shown_ and not from the record, so the body always describes the same deal as the
  // header.
  const CrmDeal& deal = shown_;
  body_.pack_start(stageStepper(ref_, deal, canManage, [this](std::string stage) { moveTo(stage); }), Gtk::PACK_SHRINK);
  fw::Ref& ref = ref_;
  const CrmDealNextStep next = crmDealNextStep(
      deal, record.log, record.quotes, crmNowMs(ref),
      [&ref](const std::optional<std::string>& iso) { return crmAgo(ref, iso); }, language);
  body_.pack_start(*Gtk::make_managed<CrmDealNextStepCard>(next), Gtk::PACK_SHRINK);
  body_.pack_start(*Gtk::make_managed<CrmDealProperties>(ref_, container_, deal, record.contacts, canManage),
                   Gtk::PACK_SHRINK);
  // The organisation's mixes name the lines; none while they load or when they fail.
  std::vector<NamedRef> mixes;
  // Watched and not just read, so the lines are built again with their names once the mixes have
  // arrived.
  if (const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider); orgId && !orgId->empty())
    mixes = ref_.watch(concreteMixesProvider(*orgId)).valueOrNull().value_or(std::vector<NamedRef>());
  // CrmDealLines takes a whole record, so it gets a copy whose deal is the one on show; the copy
  // leaves record_ untouched.
  CrmDealRecord shownRecord = record;
  shownRecord.deal = deal;
  body_.pack_start(*Gtk::make_managed<CrmDealLines>(ref_, container_, shownRecord, std::move(mixes), canManage, *this,
                                                    lifetime_.token()),
                   Gtk::PACK_SHRINK);

  // Both tests are needed: a deal may refer to an account that crmDealAccount cannot name, for
  // example a customer id without a client in the record and without a lead. Such a deal has no
  // card.
  if (deal.hasAccount()) {
    if (const std::optional<CrmDealAccount> account = crmDealAccount(record)) {
      auto& card = *Gtk::make_managed<Gtk::Button>();
      card.set_name("crm-deal-account");
      card.set_relief(Gtk::RELIEF_NONE);
      applyFixedStyle(card, "button { background: #111A2C; border: 1px solid #273449; border-radius: 12px; }");
      auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      auto& icon = *Gtk::make_managed<fw::ui::Icon>(account->client ? fw::ui::lucide::building2 : fw::ui::lucide::user);
      applyFixedStyle(icon, "label { color: #F79527; font-size: 20px; }");
      box.pack_start(icon, Gtk::PACK_SHRINK);
      auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      column.pack_start(crm_ui::rowLine("crm-deal-account-name", account->name, "color: #FFFFFF; font-weight: 800;"),
                        Gtk::PACK_SHRINK);
      std::string subtitle;
      // A client shows its code and number of entries. Otherwise the lead is read without a test
      // of its own, since crmDealAccount has set it whenever there is no client.
      if (account->client)
        subtitle =
            crm_ui::joinedParts({account->client->clientCode.value_or(""),
                                 crmFill(ref_, "crmEntriesN", {{"n", std::to_string(account->client->callCount)}})});
      else
        subtitle = tr(crmLeadStatusKey(account->lead->status), language);
      if (!subtitle.empty())
        column.pack_start(crm_ui::rowLine("crm-deal-account-line", subtitle, "color: #94A3B8;"), Gtk::PACK_SHRINK);
      box.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
      card.add(box);
      card.signal_clicked().connect([this] { openAccount(); });
      body_.pack_start(card, Gtk::PACK_SHRINK);
    }
  }

  auto& quotes = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  quotes.set_name("crm-deal-quotes");
  quotes.pack_start(*Gtk::make_managed<crm_ui::CrmSheetSectionHead>(tr("crmDealQuotes", language)), Gtk::PACK_SHRINK);
  if (record.quotes.empty()) quotes.pack_start(greyLine("crm-deal-no-quotes", tr("crmDealNoQuotes", language)));
  for (const CrmQuote& quote : record.quotes) {
    // The holder gives each quote a widget name of its own, "crm-deal-quote-q5" for the id "q5",
    // without renaming the row inside.
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-deal-quote-" + quote.id);
    holder.pack_start(*Gtk::make_managed<CrmQuoteRow>(ref_, container_, quote), Gtk::PACK_SHRINK);
    quotes.pack_start(holder, Gtk::PACK_SHRINK);
  }
  body_.pack_start(quotes, Gtk::PACK_SHRINK);
  if (canManage) {
    auto& make = *Gtk::make_managed<fw::ui::ActionButton>(tr("crmDealMakeQuote", language),
                                                          fw::ui::ActionButton::Kind::filled, fw::ui::lucide::fileText);
    make.set_name("crm-deal-to-quote");
    make.signal_clicked().connect([this] { toQuote(); });
    body_.pack_start(make, Gtk::PACK_SHRINK);
  }

  auto& log = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  log.set_name("crm-deal-log-section");
  // Without the permission the heading gets neither a button text nor an action, which is why
  // button() is tested for null before it is named.
  auto& head = *Gtk::make_managed<crm_ui::CrmSheetSectionHead>(
      tr("crmLogSection", language), canManage ? tr("crmLogEntry", language) : std::string(),
      canManage ? std::function<void()>([this] { fw::spawn(logEntry(this, lifetime_.token()), kLogPrefix); })
                : std::function<void()>());
  if (head.button()) head.button()->set_name("crm-deal-log");
  log.pack_start(head, Gtk::PACK_SHRINK);
  if (record.log.empty()) log.pack_start(greyLine("crm-deal-log-empty", tr("crmDealLogEmpty", language)));
  for (const CrmActivity& activity : record.log)
    log.pack_start(*Gtk::make_managed<CrmActivityRow>(container_, activity), Gtk::PACK_SHRINK);
  body_.pack_start(log, Gtk::PACK_SHRINK);

  if (!record.contacts.empty()) {
    auto& people = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    people.set_name("crm-deal-people");
    people.pack_start(*Gtk::make_managed<crm_ui::CrmSheetSectionHead>(tr("crmLeadPeople", language)), Gtk::PACK_SHRINK);
    for (const CrmPerson& person : record.contacts)
      people.pack_start(*Gtk::make_managed<CrmPersonRow>(container_, person, std::nullopt,
                                                         [container = &container_, id = record.deal.id] {
                                                           // Works from the container and a copied id, not from
                                                           // the sheet, so the row's callback does not depend
                                                           // on `this` when a person has been changed.
                                                           container->invalidate(crmDealRecordProvider(id));
                                                         }),
                        Gtk::PACK_SHRINK);
    body_.pack_start(people, Gtk::PACK_SHRINK);
  }
}

void CrmDealRecordSheet::moveTo(const std::string& stage) {
  // Read at the moment of the click and not watched, as this runs outside build(). The permission
  // or the stage may have changed since the chip was drawn.
  if (!container_.read(canManageCrmProvider) || stage == shown_.stage) return;
  fw::spawn(move(this, stage, lifetime_.token()), kLogPrefix);
}

fw::Task<void> CrmDealRecordSheet::move(CrmDealRecordSheet* self, std::string stage, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  // The move is worked out from the deal on show before anything is waited for, so it does not
  // change if the sheet is rebuilt meanwhile.
  CrmStageMove moving =
      crmDealStageMove(container->read(crmRepositoryProvider), self->shown_, stage, container->read(localeProvider));
  // Gets the token next to the sheet, because the sheet may be closed before the move has ended.
  // Whether it went through makes no difference here, so the result is dropped.
  fw::Task<bool> running = runCrmStageMove(*self, *container, alive, std::move(moving));
  co_await std::move(running);
}

void CrmDealRecordSheet::toQuote() { fw::spawn(makeQuote(this, lifetime_.token()), kLogPrefix); }

fw::Task<void> CrmDealRecordSheet::makeQuote(CrmDealRecordSheet* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  // The window's host outlives this sheet: the quote sheet opens over it once this one closed.
  Gtk::Widget* window = fw::ui::WindowHost::of(*self);
  // Tested before the write: without a window there would be no place for the quote sheet, so no
  // quote is created either.
  if (!window) co_return;
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  // The deal on show can lack an id when the sheet was opened with such a deal; the id the sheet
  // was given then takes its place.
  const std::string dealId = self->shown_.id.empty() ? self->dealId_ : self->shown_.id;
  // Runs over the window and not over the sheet, because quoteSteps closes the sheet halfway
  // through and the write must still have a widget to refer to.
  fw::Task<bool> writing = runFleetWrite(
      *window, *container,
      [repository, container, dealId, window, self, alive] {
        // `self` is passed on as a plain pointer together with its token; quoteSteps looks at the
        // token before it touches the sheet.
        return quoteSteps(repository, container, dealId, window, self, alive);
      },
      "crmQuoteDraftCreated", "crmQuoteDraftFailed");
  co_await std::move(writing);
}

fw::Task<void> CrmDealRecordSheet::logEntry(CrmDealRecordSheet* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  // Deal and id are copied because the log sheet can stay open for long, and the sheet may be
  // rebuilt or destroyed in that time.
  const CrmDeal deal = self->shown_;
  const std::string dealId = self->dealId_;
  // The log sheet expects a client, so one is made up from the deal. Without a customer its id is
  // empty, and without a customer name the deal's title stands in.
  CrmClient client;
  client.id = deal.customerId.value_or("");
  client.name = deal.customerName && !deal.customerName->empty() ? *deal.customerName : deal.title;
  // An entry goes to the customer or to the lead, never to both: with customerId "c1" and leadId
  // "l2" only the customer is passed on.
  std::optional<std::string> leadId = deal.customerId ? std::nullopt : deal.leadId;
  fw::Task<std::optional<CrmActivity>> logging =
      showCrmLogSheet(*self, *container, std::move(client), "call", std::nullopt, std::move(leadId));
  const std::optional<CrmActivity> logged = co_await std::move(logging);
  // No activity comes back when nothing was logged, and then there is nothing to reload. Otherwise
  // the invalidation brings the new entry into the log section.
  if (logged && alive) container->invalidate(crmDealRecordProvider(dealId));
}

void CrmDealRecordSheet::openAccount() {
  if (!record_) return;
  // Worked out afresh from the current record, so the click does not depend on what was true when
  // the card was drawn.
  const std::optional<CrmDealAccount> account = crmDealAccount(*record_);
  if (!account) return;
  Gtk::Widget* window = fw::ui::WindowHost::of(*this);
  if (!window) return;
  fw::ProviderContainer& container = container_;
  // Everything used below is copied or bound to locals before close(), because closing may destroy
  // the sheet. After that call no member may be read.
  const CrmDeal deal = shown_;
  close();
  // No client means the lead is set, as crmDealAccount returns nothing when it has neither.
  if (!account->client) return openCrmLeadRecord(*window, container, *account->lead, account->name);
  CrmClient client = *account->client;
  // A client that came without an id cannot be opened as such. If the deal knows the customer, a
  // bare client with that id and the account's name is used; a client with an id is passed on
  // unchanged.
  if (client.id.empty() && deal.customerId) {
    client = CrmClient();
    client.id = *deal.customerId;
    client.name = account->name;
  }
  openCrmClientRecord(*window, container, client);
}

fw::Task<void> showCrmDealRecordSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmDeal deal) {
  // Copied beforehand because the deal is moved into the sheet in the same call that passes the
  // id.
  const std::string id = deal.id;
  auto& sheet = *Gtk::make_managed<CrmDealRecordSheet>(container, id, std::move(deal));
  // Declared outside the try block so that it can be waited for after it. An exception thrown by
  // the call that opens the sheet is logged and ends the function normally; one that comes out of
  // the wait below reaches the caller.
  fw::Task<std::any> closing;
  try {
    closing = showTallSheet(context, sheet, 0.92, 0.5, 0.98);
  } catch (const std::exception&) {
    fw::debugLog(kLogPrefix, "the deal sheet did not open");
    co_return;
  }
  // The caller's task stays pending until the sheet's own task is done; its result is not used.
  co_await std::move(closing);
}

}  // namespace app
