/*
 * Shows quotes and carries out the changes made to them. A tap on a CrmQuoteRow opens a
 * CrmQuoteSheet, which watches the quote and refills its body in build(), with a CrmQuoteActions
 * in it for the status moves. A change to a quote copies the quote, asks the user where needed,
 * sends the change with the copied version and then invalidates the providers, so that watchers
 * read again. The flows are coroutines whose widget may go during a wait, so they check its
 * lifetime token before touching it again. runCrmNewQuote creates a quote through the same kind of
 * form.
 */
#include "features/crm/crm_quote_sheet.h"

#include <async/spawn.h>
#include <glibmm/ustring.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>

#include <algorithm>
#include <any>
#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_values.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "components/run_fleet_write.h"
#include "components/tall_sheet.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_follow_ups.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm quote: ";
// Caps the account choice of a new quote: with 250 clients, crmNewQuoteFields offers the first
// 200.
constexpr std::size_t kClientChoices = 200;

// A currency that is missing or blank counts as "DA"; otherwise the trimmed text is used, so " EUR
// " gives "EUR".
std::string currencyOf(const CrmQuote& quote) {
  return quote.currency && !fw::trimmedText(*quote.currency).empty() ? fw::trimmedText(*quote.currency)
                                                                     : std::string("DA");
}

// The mask drops the top byte: 0xFF16A34A becomes "#16A34A", which with its terminator fills the 8
// bytes exactly. Without the mask the text would be "#FF16A34A", cut by snprintf to "#FF16A3",
// another colour.
std::string cssOf(std::uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", color & 0xFFFFFF);
  return text;
}

// `css` is a bare list of declarations, since the selector is added here. An empty name leaves the
// widget unnamed, as for captions that need no finding.
Gtk::Label& label(const std::string& name, const std::string& text, const std::string& css) {
  auto& l = *Gtk::make_managed<Gtk::Label>(text);
  if (!name.empty()) l.set_name(name);
  l.set_xalign(0);
  l.set_line_wrap(true);
  applyFixedStyle(l, "label { " + css + " }");
  return l;
}

// Only the value under the caption gets the name, so a lookup by name finds the changing text and
// not the box.
Gtk::Widget& cell(const std::string& name, const std::string& caption, const std::string& value,
                  const std::string& valueCss = "color: #FFFFFF; font-weight: bold;") {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  box.pack_start(label("", caption, "color: #94A3B8; font-size: 12px;"), Gtk::PACK_SHRINK);
  box.pack_start(label(name, value, valueCss), Gtk::PACK_SHRINK);
  return box;
}

// Parameters are taken by value because they must live in the coroutine through the wait; the
// shared pointer keeps the repository alive as long. The updated quote that comes back is dropped,
// as callers refresh by invalidating providers.
fw::Task<void> sendUpdate(std::shared_ptr<const CrmRepository> repository, std::string id, fw::Json changes,
                          std::int64_t version) {
  fw::Task<CrmQuote> updating = repository->updateQuote(std::move(id), std::move(changes), version);
  co_await std::move(updating);
}

// A form submit that sends nothing: it stores the typed note in the shared cell and finishes, so
// that move() can send the note together with the new status.
fw::Task<void> keepNotes(std::shared_ptr<std::optional<std::string>> kept, FleetFormResult values) {
  *kept = fleetFormValue(values, "notes");
  co_return;
}

fw::Json linesJson(const std::vector<CrmQuoteLine>& lines, int without = -1) {
  fw::Json list = fw::Json::array();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (static_cast<int>(i) != without) list.push_back(lines[i].toJson());
  return list;
}

// The change carries the existing lines followed by the new one, not the new line alone. The quote
// is the copy made when the form was opened, so its lines and version belong together. A missing
// text is sent as "" and a number that gives no value as 0.
fw::Task<void> sendNewLine(std::shared_ptr<const CrmRepository> repository, CrmQuote quote, FleetFormResult values) {
  fw::Json list = linesJson(quote.lines);
  fw::Json line = fw::Json::object();
  line["description"] = fleetFormValue(values, "description").value_or("");
  line["quantity"] = fleetNumber(fleetFormValue(values, "quantity")).value_or(0.0);
  line["unit"] = fleetFormValue(values, "unit").value_or("");
  line["unitPrice"] = fleetNumber(fleetFormValue(values, "unitPrice")).value_or(0.0);
  list.push_back(std::move(line));
  fw::Json changes = fw::Json::object();
  changes["lines"] = std::move(list);
  fw::Task<void> sending = sendUpdate(std::move(repository), quote.id, std::move(changes), quote.version);
  co_await std::move(sending);
}

fw::Task<void> sendNewQuote(std::shared_ptr<const CrmRepository> repository, fw::Json body) {
  fw::Task<CrmQuote> creating = repository->createQuote(std::move(body));
  co_await std::move(creating);
}

// A failed load yields an empty list instead of an exception, so the new quote form can still
// open; crmNewQuoteFields then makes the account optional. A cancelled load also ends here but is
// not logged.
fw::Task<std::vector<CrmClient>> clientsOf(fw::ProviderContainer* container, std::optional<std::string> orgId,
                                           fw::Cancellable cancellable) {
  try {
    fw::Task<std::vector<CrmClient>> loading =
        awaitSettled(*container, crmClientsProvider(CrmClientsKey{std::move(orgId), std::nullopt}), cancellable);
    co_return co_await std::move(loading);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the client list did not load", std::current_exception());
  }
  co_return std::vector<CrmClient>();
}

}  // namespace

std::uint32_t crmQuoteStatusColor(std::string_view status) {
  if (status == "sent") return 0xFFF59E0B;
  if (status == "accepted") return 0xFF16A34A;
  if (status == "rejected") return 0xFFDC3545;
  if (status == "expired") return 0xFF3B5BD6;
  // Drafts end up here too, together with any status not named above.
  return 0xFF6B7280;
}

// Prefers the loaded quote, except when it came without its lines and the one at hand has them;
// before a load there is only the one at hand. The result refers to one of the arguments, so a
// caller passing a temporary must copy it within the same statement, as build() does.
const CrmQuote& crmShownQuote(const std::optional<CrmQuote>& loaded, const CrmQuote& atHand) {
  if (!loaded) return atHand;
  if (!loaded->linesLoaded && atHand.linesLoaded) return atHand;
  return *loaded;
}

std::string crmQuoteDealNumber(const std::optional<std::string>& opportunityId) {
  if (!opportunityId || opportunityId->empty()) return {};
  // The ustring counts characters, not bytes, so the cut cannot split a multi-byte character.
  // "a1b2c3d4" gives "#a1b2c3", and an id shorter than six characters is used whole.
  const Glib::ustring id(*opportunityId);
  return "#" + std::string(id.substr(0, 6));
}

// The status steps a user can take: a draft can be sent, and a sent quote can be accepted,
// rejected or expired. Every other status has no way on, and CrmQuoteActions reads the empty list
// as a closed quote. Each entry holds the target, the button's label key, its colour and the
// message key for success.
std::vector<CrmQuoteMove> crmQuoteMoves(std::string_view status) {
  if (status == "draft") return {{"sent", "crmQuoteSend", 0xFFF79527, "crmQuoteSentOk"}};
  if (status == "sent")
    return {{"accepted", "crmQuoteAccept", 0xFF16A34A, "crmQuoteAcceptedOk"},
            {"rejected", "crmQuoteRefuse", 0xFFDC3545, "crmQuoteRefusedOk"},
            {"expired", "crmQuoteExpire", 0xFF6B7280, "crmQuoteExpiredOk"}};
  return {};
}

CrmQuoteStatusPill::CrmQuoteStatusPill(const std::string& language, const std::string& status)
    : crm_ui::Pill(tr(crmQuoteStatusKey(status), language), crmQuoteStatusColor(status), "crm-quote-status-" + status) {
}

// Ends in one of three forms: a read-only line for those who cannot manage, a button per possible
// move, or a closing note when there are no moves. The choice is made once from the quote given
// here; after a status change build() creates a new instance.
CrmQuoteActions::CrmQuoteActions(fw::ProviderContainer& container, CrmQuote quote, bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), container_(container), quote_(std::move(quote)) {
  const std::string language = container.read(localeProvider);
  set_name("crm-quote-actions");
  if (!canManage) {
    pack_start(label("crm-quote-read-only", tr("crmQuoteReadOnly", language), "color: #94A3B8;"));
    show_all_children();
    return;
  }
  const std::vector<CrmQuoteMove> moves = crmQuoteMoves(quote_.status);
  for (const CrmQuoteMove& move : moves) {
    auto& button =
        *Gtk::make_managed<fw::ui::ActionButton>(tr(move.labelKey, language), fw::ui::ActionButton::Kind::outlined);
    button.set_name("crm-quote-to-" + move.target);
    const std::string css = cssOf(move.color);
    applyFixedStyle(button, "* { color: " + css + "; border-color: " + css + "; }");
    // The move is captured by value because the list it comes from ends with the constructor.
    // Inside the lambda that capture hides the member function of the same name, hence the
    // qualified call. The token is taken at the tap.
    button.signal_clicked().connect(
        [this, move] { fw::spawn(CrmQuoteActions::move(this, move, lifetime_.token()), kLogPrefix); });
    pack_start(button, Gtk::PACK_SHRINK);
  }
  if (moves.empty()) {
    if (quote_.isAccepted())
      pack_start(label("crm-quote-closed", tr("crmQuoteAcceptedNote", language), "color: #16A34A;"));
    else
      pack_start(label("crm-quote-closed", tr("crmQuoteClosed", language), "color: #94A3B8;"));
  }
  show_all_children();
}

// Asks for a note first when the target is "rejected", then writes the new status, then
// invalidates what shows it. Leaving the form or a failed write ends the flow with nothing
// invalidated.
fw::Task<void> CrmQuoteActions::move(CrmQuoteActions* self, CrmQuoteMove move, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const CrmQuote quote = self->quote_;
  // Shared between this coroutine and the form's submit, which fills it through keepNotes. It
  // starts with the quote's own notes, so a move without a form sends those back unchanged.
  auto notes = std::make_shared<std::optional<std::string>>(quote.notes);
  if (move.target == "rejected") {
    std::vector<FleetField> fields{
        {"notes", tr("crmQuoteRefuseNote", language), FleetFieldKind::multiline, false, quote.notes, {}, std::nullopt}};
    FleetSubmit submit = [notes](FleetFormResult values) { return keepNotes(notes, std::move(values)); };
    fw::Task<bool> asking = showFleetFormSheet(*self, *container, std::move(fields), std::move(submit),
                                               tr("crmQuoteRefuseWhy", language), tr("crmQuoteRefuse", language));
    if (!co_await std::move(asking)) co_return;
  }
  // The widget may have gone while the form was open. The token is tested first because `self` may
  // be read only while it holds; a widget that lives but is no longer on screen stops here too.
  if (!alive || !self->get_mapped()) co_return;
  fw::Json changes = fw::Json::object();
  changes["status"] = move.target;
  if (*notes && !(*notes)->empty()) changes["notes"] = **notes;
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  fw::Task<bool> writing = runFleetWrite(
      *self, *container,
      [repository, quote, changes] { return sendUpdate(repository, quote.id, changes, quote.version); }, move.okKey,
      "crmQuoteSaveFailed");
  if (!co_await std::move(writing)) co_return;
  // From here on only the container and local copies are used, so the widget may be gone by now.
  // Line edits leave the deals and the pipeline alone; a status move has to refresh them too.
  container->invalidate(crmQuoteProvider);
  container->invalidate(crmQuotesProvider);
  container->invalidate(crmDealsProvider);
  container->invalidate(crmPipelineProvider);
  // The server moves the deal along with its quote; its kept record would still show the
  // stage it had.
  if (quote.opportunityId && !quote.opportunityId->empty())
    container->invalidate(crmDealRecordProvider(*quote.opportunityId));
}

CrmQuoteRow::CrmQuoteRow(fw::Ref& ref, fw::ProviderContainer& container, const CrmQuote& quote) {
  const std::string language = ref.watch(localeProvider);
  const std::string zone = ref.watch(orgTimezoneProvider);
  set_name("crm-quote-card-" + quote.id);
  set_relief(Gtk::RELIEF_NONE);
  past_ = quote.isPastValidity(crmNowMs(ref));
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText);
  applyFixedStyle(icon, "label { color: #94A3B8; font-size: 18px; }");
  row.pack_start(icon, Gtk::PACK_SHRINK);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column.pack_start(
      label("crm-quote-card-title", quote.number.empty() ? "—" : quote.number, "color: #FFFFFF; font-weight: bold;"),
      Gtk::PACK_SHRINK);
  // The line holds the account and the amount, then at most one remark. Past validity is tested
  // before draft, so when both hold the expiry is shown and the "editable" remark is not.
  std::vector<std::string> parts{quote.accountLabel().value_or(""),
                                 crmAmount(quote.effectiveTotal(), currencyOf(quote))};
  if (past_)
    parts.push_back(tr("crmQuoteValidity", language) + " " + crmDueDay(quote.validUntil, zone, language) + " · " +
                    tr("crmQuoteExpired", language));
  else if (quote.isDraft())
    parts.push_back(tr("crmQuoteEditable", language));
  subtitle_ = &label("crm-quote-card-line", crm_ui::joinedParts(parts), past_ ? "color: #DC3545;" : "color: #94A3B8;");
  column.pack_start(*subtitle_, Gtk::PACK_SHRINK);
  row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  auto& pill = *Gtk::make_managed<CrmQuoteStatusPill>(language, quote.status);
  pill.set_valign(Gtk::ALIGN_CENTER);
  row.pack_start(pill, Gtk::PACK_SHRINK);
  add(row);
  row.show_all();
  // The handler keeps a pointer to the container and its own copy of the quote, as the reference
  // may be gone by the tap. That copy is what the sheet shows until its own load answers.
  fw::ProviderContainer* owner = &container;
  signal_clicked().connect([this, owner, quote] { fw::spawn(showCrmQuoteSheet(*this, *owner, quote), kLogPrefix); });
}

// The quote is copied into atHand_ before it is moved into shown_; the other order would leave
// atHand_ with an emptied quote. atHand_ stays as the fallback for crmShownQuote, while shown_
// follows what is on screen.
CrmQuoteSheet::CrmQuoteSheet(fw::ProviderContainer& container, std::string quoteId, CrmQuote quote)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      quoteId_(std::move(quoteId)),
      atHand_(quote),
      shown_(std::move(quote)),
      close_(fw::ui::lucide::x, tr("opsSheetClose", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(*this, "box#crm-quote-sheet { background: #0F172A; padding: 12px; }");
  title_.set_name("crm-quote-title");
  title_.set_xalign(0);
  applyFixedStyle(title_, "label { color: #FFFFFF; font-size: 18px; font-weight: 800; }");
  account_.set_name("crm-quote-account");
  account_.set_xalign(0);
  // Keeps show_all_children() below from revealing the line while it is empty; build() decides
  // whether it is visible.
  account_.set_no_show_all(true);
  applyFixedStyle(account_, "label { color: #94A3B8; font-size: 12px; }");
  heading_.pack_start(title_, Gtk::PACK_SHRINK);
  heading_.pack_start(account_, Gtk::PACK_SHRINK);
  header_.pack_start(heading_, Gtk::PACK_EXPAND_WIDGET);
  pill_.set_valign(Gtk::ALIGN_START);
  header_.pack_start(pill_, Gtk::PACK_SHRINK);
  close_.set_name("crm-quote-close");
  close_.set_valign(Gtk::ALIGN_START);
  close_.signal_clicked().connect([this] {
    // The sheet may sit outside a modal layer, in which case the button does nothing.
    if (fw::ui::ModalLayer* layer = enclosingModal(*this)) layer->close();
  });
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(body_);
  reloadWhenPulled(scroll_, [this] {
    container_.invalidate(crmQuoteProvider(quoteId_));
    container_.invalidate(crmQuotesProvider);
  });
  pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build comes last because it fills the title, pill and body set up above.
  ref_.rebuild();
}

CrmQuoteSheet::~CrmQuoteSheet() = default;

// Runs again when a watched value changes. The watches come before the early return, so a run that
// changes nothing on screen still follows them.
void CrmQuoteSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const bool canManage = ref_.watch(canManageCrmProvider);
  const auto value = ref_.watch(crmQuoteProvider(quoteId_));
  // A failed load is logged and the build goes on with whatever crmShownQuote picks, so the quote
  // at hand stays readable.
  if (value.hasError()) logUnlessCancelled(kLogPrefix, "the quote did not load", value.exception());
  const CrmQuote next = crmShownQuote(value.valueOrNull(), atHand_);
  // The deal is named by its title once it is read, by its short number until then.
  std::string dealTitle;
  if (next.opportunityId && !next.opportunityId->empty()) {
    const auto deal = ref_.watch(crmDealRecordProvider(*next.opportunityId));
    if (deal.hasValue()) dealTitle = deal.requireValue().deal.title;
  }
  // An answer equal to what is shown changes nothing: the body, and a move or line form
  // started from it, stay.
  const bool same = built_ && next == shown_ && language == builtLanguage_ && canManage == builtManage_ &&
                    dealTitle == builtDealTitle_;
  builtDealTitle_ = dealTitle;
  // addLine and removeLine copy shown_, and the delete buttons refer to positions in its lines, so
  // it has to be the same quote the body is drawn from.
  shown_ = next;
  if (same) return;
  built_ = true;
  builtLanguage_ = language;
  builtManage_ = canManage;
  const CrmQuote& quote = shown_;
  const std::string currency = currencyOf(quote);

  title_.set_text(quote.number.empty() ? tr("crmQuotesTitle", language) : quote.number);
  const std::string account = quote.accountLabel().value_or("");
  account_.set_text(account);
  account_.set_visible(!account.empty());
  fw::ui::releaseChildren(pill_);
  pill_.pack_start(*Gtk::make_managed<CrmQuoteStatusPill>(language, quote.status), Gtk::PACK_SHRINK);
  pill_.show_all();

  // Empties the body before refilling it, otherwise the old rows would stay above the new. This
  // also takes out the old CrmQuoteActions, so a move() still waiting on its form stops at its
  // check.
  fw::ui::releaseChildren(body_);
  auto& headline = *Gtk::make_managed<Gtk::FlowBox>();
  headline.set_selection_mode(Gtk::SELECTION_NONE);
  // Validity and sent are always present, decided and deal only when known, so there are two to
  // four cells and one line can hold them.
  headline.set_max_children_per_line(4);
  const bool past = quote.isPastValidity(crmNowMs(ref_));
  headline.add(cell("crm-quote-validity", tr("crmQuoteValidity", language),
                    quote.validUntil && !quote.validUntil->empty() ? crmDueDay(quote.validUntil, zone, language)
                                                                   : tr("crmQuoteNoExpiry", language),
                    past ? "color: #DC3545; font-weight: bold;" : "color: #FFFFFF; font-weight: bold;"));
  headline.add(
      cell("crm-quote-sent", tr("crmQuoteSentAt", language),
           quote.sentAt && !quote.sentAt->empty() ? crmAgo(ref_, quote.sentAt) : tr("crmQuoteNotSent", language)));
  if (quote.decidedAt && !quote.decidedAt->empty())
    headline.add(cell("crm-quote-decided", tr("crmQuoteDecidedAt", language), crmAgo(ref_, quote.decidedAt)));
  if (quote.opportunityId && !quote.opportunityId->empty())
    headline.add(cell("crm-quote-deal", tr("crmQuoteDeal", language),
                      dealTitle.empty() ? crmQuoteDealNumber(quote.opportunityId) : dealTitle));
  body_.pack_start(headline, Gtk::PACK_SHRINK);

  // Needs the lines to be loaded, because adding a line sends the whole list and a list not yet
  // read would go out incomplete.
  const bool editable = canManage && quote.isDraft() && quote.linesLoaded;
  auto& head = *Gtk::make_managed<crm_ui::CrmSheetSectionHead>(
      tr("crmQuoteLines", language), editable ? tr("crmQuoteNewLine", language) : std::string(),
      editable ? std::function<void()>([this] { fw::spawn(addLine(this, lifetime_.token()), kLogPrefix); })
               : std::function<void()>());
  if (head.button()) head.button()->set_name("crm-quote-add-line");
  body_.pack_start(head, Gtk::PACK_SHRINK);
  // Three cases kept apart: lines not loaded, loaded but none, and loaded. A quote with lineCount
  // 3 whose lines are absent says so with the 3 rather than claiming to have no lines.
  if (!quote.linesLoaded) {
    body_.pack_start(
        label("crm-quote-lines-unloaded",
              crmFill(ref_, "crmQuoteLinesUnloaded", {{"n", std::to_string(quote.lineCount)}}), "color: #94A3B8;"),
        Gtk::PACK_SHRINK);
  } else if (quote.lines.empty()) {
    body_.pack_start(label("crm-quote-no-lines", tr("crmQuoteNoLines", language), "color: #94A3B8;"), Gtk::PACK_SHRINK);
  } else {
    for (std::size_t i = 0; i < quote.lines.size(); ++i) {
      const CrmQuoteLine& item = quote.lines[i];
      // The position stands for the line in the widget names and in removeLine. The handler
      // captures it by value, as the loop variable is gone by the tap.
      const int index = static_cast<int>(i);
      auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      row.set_name("crm-quote-line-" + std::to_string(index));
      auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      column.pack_start(label("crm-quote-line-title", item.description, "color: #FFFFFF; font-weight: bold;"),
                        Gtk::PACK_SHRINK);
      column.pack_start(label("crm-quote-line-qty",
                              crmMoney(item.quantity) + " " + item.unit + " × " + crmAmount(item.unitPrice, currency),
                              "color: #94A3B8;"),
                        Gtk::PACK_SHRINK);
      row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
      // Worked out per line, 12 × 950 giving 11400, while the total below comes from the quote's
      // effectiveTotal() and is not added up from these rows.
      auto& amount = label("crm-quote-line-amount", crmAmount(item.quantity * item.unitPrice, currency),
                           "color: #FFFFFF; font-weight: bold;");
      amount.set_valign(Gtk::ALIGN_START);
      row.pack_start(amount, Gtk::PACK_SHRINK);
      if (canManage && quote.isDraft()) {
        auto& drop = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("gfDelete", language));
        drop.set_name("crm-quote-drop-" + std::to_string(index));
        drop.set_valign(Gtk::ALIGN_START);
        drop.signal_clicked().connect(
            [this, index] { fw::spawn(removeLine(this, index, lifetime_.token()), kLogPrefix); });
        row.pack_start(drop, Gtk::PACK_SHRINK);
      }
      body_.pack_start(row, Gtk::PACK_SHRINK);
    }
  }
  auto& total = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  total.pack_start(label("", tr("crmQuoteTotal", language), "color: #CBD5E1; font-size: 16px;"),
                   Gtk::PACK_EXPAND_WIDGET);
  total.pack_start(label("crm-quote-total", crmAmount(quote.effectiveTotal(), currency),
                         "color: #FFFFFF; font-size: 20px; font-weight: 800;"),
                   Gtk::PACK_SHRINK);
  body_.pack_start(total, Gtk::PACK_SHRINK);
  body_.pack_start(*Gtk::make_managed<CrmQuoteActions>(container_, quote, canManage), Gtk::PACK_SHRINK);
  body_.pack_start(label("crm-quote-note", tr("crmQuoteOrderNote", language), "color: #64748B; font-size: 12px;"),
                   Gtk::PACK_SHRINK);
  body_.show_all();
}

// The write happens inside the form, through its submit, and a true answer leads to the refresh.
// After the wait only the container and the copied quote are used, not `self`.
fw::Task<void> CrmQuoteSheet::addLine(CrmQuoteSheet* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const CrmQuote quote = self->shown_;
  if (!quote.linesLoaded) co_return;
  // The keys must match those that sendNewLine reads; a mismatch would send "" or 0 for that
  // value.
  std::vector<FleetField> fields{
      {"description", tr("crmQuoteLineDescription", language), FleetFieldKind::text, true, std::nullopt, {}, 140},
      {"quantity", tr("crmQuoteLineQuantity", language), FleetFieldKind::number, true, std::nullopt, {}, std::nullopt},
      {"unit", tr("crmQuoteLineUnit", language), FleetFieldKind::text, true, std::string("m³"), {}, 20},
      {"unitPrice", tr("crmQuoteLinePrice", language), FleetFieldKind::number, true, std::nullopt, {}, std::nullopt},
  };
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  FleetSubmit submit = [repository, quote](FleetFormResult values) {
    return sendNewLine(repository, quote, std::move(values));
  };
  fw::Task<bool> showing = showFleetFormSheet(*self, *container, std::move(fields), std::move(submit),
                                              tr("crmQuoteNewLine", language), tr("crmSave", language));
  if (!co_await std::move(showing)) co_return;
  container->invalidate(crmQuoteProvider(quote.id));
  container->invalidate(crmQuotesProvider);
  (void)alive;
}

// Removes one line by sending the others. The quote is copied before the question is asked, so the
// index, the description shown and the lines sent come from one state.
fw::Task<void> CrmQuoteSheet::removeLine(CrmQuoteSheet* self, int index, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const CrmQuote quote = self->shown_;
  // The index is checked against the copy, since an index outside it would read past the lines
  // when the description is taken below.
  if (!quote.linesLoaded || index < 0 || index >= static_cast<int>(quote.lines.size())) co_return;
  fw::Task<bool> asking = confirmFleetAction(*self, *container, tr("crmQuoteRemoveLine", language),
                                             tr("crmQuoteRemoveLine", language), quote.lines[index].description);
  if (!co_await std::move(asking)) co_return;
  // As in move(), the sheet may have closed during the question, and the token has to be tested
  // before `self`.
  if (!alive || !self->get_mapped()) co_return;
  // Lines carry no id: the one removed is the one at its place in the quote as loaded,
  // and the quote's version refuses the write when the quote changed meanwhile.
  fw::Json changes = fw::Json::object();
  changes["lines"] = linesJson(quote.lines, index);
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  fw::Task<bool> writing = runFleetWrite(
      *self, *container,
      [repository, quote, changes] { return sendUpdate(repository, quote.id, changes, quote.version); },
      "crmQuoteSaved", "crmQuoteSaveFailed");
  if (!co_await std::move(writing)) co_return;
  container->invalidate(crmQuoteProvider(quote.id));
  container->invalidate(crmQuotesProvider);
}

fw::Task<void> showCrmQuoteSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmQuote quote) {
  // Taken out beforehand because the quote is moved in the next call, where the order of
  // evaluating the arguments is not fixed.
  const std::string id = quote.id;
  auto& sheet = *Gtk::make_managed<CrmQuoteSheet>(container, id, std::move(quote));
  fw::Task<std::any> closing;
  try {
    closing = showTallSheet(context, sheet, 0.90, 0.5, 0.98);
  } catch (const std::exception&) {
    fw::debugLog(kLogPrefix, "the quote sheet did not open");
    co_return;
  }
  // Awaited outside the try, so that an error while the sheet is open is not logged as a failure
  // to open.
  co_await std::move(closing);
}

std::vector<FleetField> crmNewQuoteFields(const std::vector<CrmClient>& clients, const std::string& language) {
  // The account is required only when there are clients to choose from; with an empty list, also
  // the result of a failed load, a required choice could not be met and the form could not be
  // sent.
  FleetField account{
      "customerId", tr("crmQuoteField_account", language), FleetFieldKind::choice, !clients.empty(), std::nullopt, {},
      std::nullopt};
  for (std::size_t i = 0; i < std::min(clients.size(), kClientChoices); ++i)
    account.choices.emplace_back(clients[i].id, clients[i].name);
  return {
      std::move(account),
      {"validUntil", tr("crmQuoteValidity", language), FleetFieldKind::date, false, std::nullopt, {}, std::nullopt},
      {"notes", tr("crmQuoteField_notes", language), FleetFieldKind::multiline, false, std::nullopt, {}, std::nullopt}};
}

// Leaves out fields that are absent or empty instead of sending "": a customerId "c1" with an
// empty validUntil and no notes gives a body with customerId alone.
fw::Json crmNewQuoteBody(const FleetFormResult& values) {
  fw::Json body = fw::Json::object();
  for (const auto& [key, value] : values)
    if (value && !value->empty()) body[key] = *value;
  return body;
}

// Loads the clients, shows the form and tells whether a quote was saved. `orgId` narrows the
// client list and is not put into the quote. The token must cover `context`, which is used after
// the first wait.
fw::Task<bool> runCrmNewQuote(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                              std::optional<std::string> orgId) {
  fw::ProviderContainer* owner = &container;
  Gtk::Widget* screen = &context;
  fw::Task<std::vector<CrmClient>> loading = clientsOf(owner, orgId, alive.cancellable());
  const std::vector<CrmClient> clients = co_await std::move(loading);
  // The load can outlast the screen, so this comes before the form is opened over it.
  if (!alive) co_return false;
  const std::string language = owner->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = owner->read(crmRepositoryProvider);
  FleetSubmit submit = [repository](FleetFormResult values) {
    return sendNewQuote(repository, crmNewQuoteBody(values));
  };
  fw::Task<bool> showing = showFleetFormSheet(*screen, *owner, crmNewQuoteFields(clients, language), std::move(submit),
                                              tr("crmNewQuote", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (saved) owner->invalidate(crmQuotesProvider);
  co_return saved;
}

}  // namespace app
