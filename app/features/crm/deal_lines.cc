/*
 * Builds the section that lists what a deal sells and carries its edits to the repository. A
 * button spawns writeLine or removeLine, which copy the lines and the deal out of the section, ask
 * the user, and build the full list that sendLines sends with the version of that same deal. After
 * a successful write the providers are invalidated instead of the widgets being changed in place.
 * The section may be gone once a question is answered, so neither coroutine touches `self` after
 * its first suspension.
 */
#include "features/crm/deal_lines.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <state/provider_container.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <charconv>
#include <cmath>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_values.h"
#include "components/run_fleet_write.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_display.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm deal lines: ";

// A blank currency counts as none: " EUR " gives "EUR", "  " gives "DA".
std::string unitOf(const CrmDeal& deal) {
  return deal.currency && !fw::trimmedText(*deal.currency).empty() ? fw::trimmedText(*deal.currency)
                                                                   : std::string("DA");
}

// Takes its arguments by value so that the coroutine owns them for as long as the update runs,
// whatever becomes of the caller's copies. Only "lines" goes into the changes. The deal that comes
// back is dropped, since callers refresh through `reloaded`.
fw::Task<void> sendLines(std::shared_ptr<const CrmRepository> repository, std::string id, fw::Json lines,
                         std::int64_t version) {
  fw::Json changes = fw::Json::object();
  changes["lines"] = std::move(lines);
  fw::Task<CrmDeal> updating = repository->updateDeal(std::move(id), std::move(changes), version);
  co_await std::move(updating);
}

// Both are needed: the first is the record of this one deal, the second the list of deals. Called
// only once a write has succeeded.
void reloaded(fw::ProviderContainer& container, const std::string& id) {
  container.invalidate(crmDealRecordProvider(id));
  container.invalidate(crmDealsProvider);
}

// The label is managed, so the box it is packed into owns it. `css` holds bare declarations; the
// selector is added here.
Gtk::Label& line(const std::string& name, const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  applyFixedStyle(label, "label { " + css + " }");
  return label;
}

}  // namespace

// The first mix with the id decides. A code of " B25 " gives "B25", while a code of spaces only
// falls back to the name, which is returned untrimmed.
std::string crmDealMixLabel(const std::vector<NamedRef>& mixes, const std::optional<std::string>& mixId) {
  if (!mixId || mixId->empty()) return {};
  for (const NamedRef& mix : mixes) {
    if (mix.id != *mixId) continue;
    const std::string code = fw::trimmedText(mix.code.value_or(""));
    return code.empty() ? mix.name : code;
  }
  return {};
}

// std::to_chars ignores the locale, so the separator is a point in every language, and it writes
// no more digits than are needed to read the same double back: 0.1 stays "0.1".
std::string crmPlainNumber(double value) {
  char buffer[64];
  const auto [end, failed] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return failed == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Starts from a blank line, so nothing of `previous` but its mix can carry over; its stock check,
// for one, is left behind. A number that is missing or that fleetNumber gives no value for becomes
// 0.
CrmDealLine crmDealLineFrom(const FleetFormResult& values, const std::optional<CrmDealLine>& previous) {
  CrmDealLine line;
  line.label = fleetFormValue(values, "label").value_or("");
  line.volumeM3 = fleetNumber(fleetFormValue(values, "volumeM3")).value_or(0.0);
  line.unit = fleetFormValue(values, "unit").value_or("m3");
  line.unitPrice = fleetNumber(fleetFormValue(values, "unitPrice")).value_or(0.0);
  bool chosen = false;
  // Walks the raw pairs so that an empty string still counts as a choice: it stores "" and keeps
  // the previous mix from coming back below.
  for (const auto& [key, value] : values) {
    if (key != "mixId" || !value) continue;
    line.mixId = *value;
    chosen = true;
  }
  // writeLine leaves the mix field out when there are no mixes to offer. Without this step,
  // editing the price of such a line would also clear its mix.
  if (!chosen && previous) line.mixId = previous->mixId;
  return line;
}

// With three lines, index 1 gives three entries with the second replaced; index -1 or 3 gives
// four, the new one last. The size is cast to int so that -1 compares as a negative number and not
// as a huge unsigned one.
fw::Json crmDealSheetAfter(const std::vector<CrmDealLine>& lines, int index, const CrmDealLine& line) {
  fw::Json sheet = fw::Json::array();
  const bool replacing = index >= 0 && index < static_cast<int>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    sheet.push_back(replacing && static_cast<int>(i) == index ? line.toJson() : lines[i].toJson());
  if (!replacing) sheet.push_back(line.toJson());
  return sheet;
}

// An index outside the list removes nothing and yields every line; removeLine checks the range
// before it gets here.
fw::Json crmDealSheetWithout(const std::vector<CrmDealLine>& lines, int index) {
  fw::Json sheet = fw::Json::array();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (static_cast<int>(i) != index) sheet.push_back(lines[i].toJson());
  return sheet;
}

// Anything that is not short reads as unknown, a passed check included, so callers must leave out
// the lines whose stock is ok, as the constructor does.
std::string crmDealStockText(const CrmLineStock& stock, const std::string& language) {
  if (!stock.isShort()) return tr("crmDealStockUnknown", language);
  std::string text = tr("crmDealStockShort", language);
  if (stock.shortages.empty()) return text;
  const CrmLineShortage& first = stock.shortages.front();
  // Figures are isolated left to right so that they keep their order inside right-to-left text.
  text += " · " + crmFill("crmDealStockShortage",
                          {{"what", first.label},
                           {"needed", isolateLeftToRight(crmMoney(first.needed))},
                           {"available", isolateLeftToRight(crmMoney(first.available))},
                           {"unit", first.unit}},
                          language);
  // Counts what is left after the first: three shortages describe one and announce 2 more.
  if (stock.shortages.size() >= 2)
    text += " · " + crmFill("crmDealStockMore", {{"n", std::to_string(stock.shortages.size() - 1)}}, language);
  return text;
}

// Keeps its own copies of the record and the mixes because the buttons read them long after
// construction. `mixes` is moved from here, so the body has to use `mixes_`.
CrmDealLines::CrmDealLines(fw::Ref& ref, fw::ProviderContainer& container, const CrmDealRecord& record,
                           std::vector<NamedRef> mixes, bool canManage, Gtk::Widget& anchor,
                           fw::LifetimeToken anchorAlive)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      container_(container),
      record_(record),
      mixes_(std::move(mixes)),
      anchor_(anchor),
      anchorAlive_(std::move(anchorAlive)) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-deal-lines");
  const std::string currency = unitOf(record.deal);
  // Index -1 matches no line, so writeLine opens a blank form and the result is appended. Without
  // `canManage` the label and the callback are empty, and the head may then have no button, hence
  // the check below.
  auto& head = *Gtk::make_managed<crm_ui::CrmSheetSectionHead>(
      tr("crmDealLines", language), canManage ? tr("crmDealNewLine", language) : std::string(),
      canManage ? std::function<void()>([this] { fw::spawn(writeLine(this, -1, lifetime_.token()), kLogPrefix); })
                : std::function<void()>());
  if (head.button()) head.button()->set_name("crm-deal-add-line");
  pack_start(head, Gtk::PACK_SHRINK);
  if (record.lines.empty())
    pack_start(line("crm-deal-no-lines", tr("crmDealNoLines", language), "color: #94A3B8;"), Gtk::PACK_SHRINK);
  for (std::size_t i = 0; i < record.lines.size(); ++i) {
    const CrmDealLine& item = record.lines[i];
    const int index = static_cast<int>(i);
    const std::string mix = crmDealMixLabel(mixes_, item.mixId);
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("crm-deal-line-" + std::to_string(index));
    auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // Falls back from the label to the mix and then to a dash, so a row always has a title.
    const std::string title = !item.label.empty() ? item.label : !mix.empty() ? mix : std::string("—");
    column.pack_start(line("crm-deal-line-title", title, "color: #FFFFFF; font-weight: bold;"), Gtk::PACK_SHRINK);
    column.pack_start(
        line("crm-deal-line-qty", crmLineText(item.volumeM3, item.unit, item.unitPrice, currency, language),
             "color: #94A3B8;"),
        Gtk::PACK_SHRINK);
    // The mix gets its own text only when the title is the label and says something else; a line
    // labelled "B25" with mix "B25" shows it once.
    if (!mix.empty() && !item.label.empty() && mix != item.label)
      column.pack_start(line("crm-deal-line-mix", mix, "color: #94A3B8; font-size: 12px;"), Gtk::PACK_SHRINK);
    // A line without a stock check, or with one that is ok, shows nothing. Amber marks a shortage,
    // grey an unknown result.
    if (item.stock && !item.stock->isOk())
      column.pack_start(line("crm-deal-line-stock", crmDealStockText(*item.stock, language),
                             item.stock->isShort() ? "color: #F59E0B;" : "color: #94A3B8;"),
                        Gtk::PACK_SHRINK);
    row.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
    // Worked out here from volume and price, 12.5 at 100 giving 1250, whereas the totals under the
    // rows are shown as the record holds them.
    auto& amount = line("crm-deal-line-amount", formatAmount(item.volumeM3 * item.unitPrice, language, currency),
                        "color: #FFFFFF; font-weight: bold;");
    amount.set_valign(Gtk::ALIGN_START);
    row.pack_start(amount, Gtk::PACK_SHRINK);
    // The handlers keep the row's index, not the line. It stays right because it points into
    // `record_`, which never changes during the life of this section.
    if (canManage) {
      auto& edit = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr("crmDealEditLine", language));
      edit.set_name("crm-deal-edit-" + std::to_string(index));
      edit.set_valign(Gtk::ALIGN_START);
      edit.signal_clicked().connect(
          [this, index] { fw::spawn(writeLine(this, index, lifetime_.token()), kLogPrefix); });
      row.pack_start(edit, Gtk::PACK_SHRINK);
      auto& drop = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("gfDelete", language));
      drop.set_name("crm-deal-drop-" + std::to_string(index));
      drop.set_valign(Gtk::ALIGN_START);
      drop.signal_clicked().connect(
          [this, index] { fw::spawn(removeLine(this, index, lifetime_.token()), kLogPrefix); });
      row.pack_start(drop, Gtk::PACK_SHRINK);
    }
    pack_start(row, Gtk::PACK_SHRINK);
  }
  if (!record.lines.empty())
    pack_start(line("crm-deal-lines-totals",
                    crmFill("crmDealLinesTotals",
                            {{"volume", isolateLeftToRight(crmMoney(record.linesVolume))},
                             {"total", isolateLeftToRight(crmAmount(record.linesTotal, currency))}},
                            language),
                    "color: #FFFFFF; font-weight: bold;"),
               Gtk::PACK_SHRINK);
  // A deal without an expected amount is shown as 0 in this warning.
  if (record.sheetDisagrees())
    pack_start(
        line("crm-deal-lines-differ",
             crmFill("crmDealLinesDiffer",
                     {{"sheet", isolateLeftToRight(crmAmount(record.linesTotal, currency))},
                      {"deal", isolateLeftToRight(crmAmount(record.deal.expectedAmount.value_or(0.0), currency))}},
                     language),
             "color: #F59E0B;"),
        Gtk::PACK_SHRINK);
  show_all_children();
}

fw::Task<void> CrmDealLines::writeLine(CrmDealLines* self, int index, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const std::vector<CrmDealLine> lines = self->record_.lines;
  const CrmDeal deal = self->record_.deal;
  std::optional<CrmDealLine> previous;
  // An index outside the list leaves `previous` empty, which means a new line here just as it
  // means appending in crmDealSheetAfter.
  if (index >= 0 && index < static_cast<int>(lines.size())) previous = lines[index];
  // The keys must stay the ones crmDealLineFrom reads. A new line opens with only its unit filled
  // in.
  std::vector<FleetField> fields{
      {"label",
       tr("crmDealLineLabel", language),
       FleetFieldKind::text,
       true,
       previous ? std::optional<std::string>(previous->label) : std::nullopt,
       {},
       300},
      {"volumeM3",
       tr("crmDealLineVolume", language),
       FleetFieldKind::number,
       true,
       previous ? std::optional<std::string>(crmPlainNumber(previous->volumeM3)) : std::nullopt,
       {},
       std::nullopt},
      {"unit",
       tr("crmQuoteLineUnit", language),
       FleetFieldKind::text,
       true,
       previous ? previous->unit : std::string("m3"),
       {},
       20},
      {"unitPrice",
       tr("crmQuoteLinePrice", language),
       FleetFieldKind::number,
       true,
       previous ? std::optional<std::string>(crmPlainNumber(previous->unitPrice)) : std::nullopt,
       {},
       std::nullopt},
  };
  // The first choice has an empty id, which crmDealLineFrom takes as "no mix" and not as
  // "unchanged".
  if (!self->mixes_.empty()) {
    FleetField mix{"mixId",
                   tr("crmDealLineMix", language),
                   FleetFieldKind::choice,
                   false,
                   previous ? previous->mixId : std::nullopt,
                   {},
                   std::nullopt};
    mix.choices.emplace_back("", tr("crmDealLineMixNone", language));
    for (const NamedRef& ref : self->mixes_) mix.choices.emplace_back(ref.id, crmDealMixLabel(self->mixes_, ref.id));
    fields.push_back(std::move(mix));
  }
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  // Captures copies because the form submits after this section may have been rebuilt. The lines
  // and the version come from the same record, so the list sent is the one that version describes,
  // plus this edit.
  FleetSubmit submit = [repository, lines, deal, index, previous](FleetFormResult values) {
    return sendLines(repository, deal.id, crmDealSheetAfter(lines, index, crmDealLineFrom(values, previous)),
                     deal.version);
  };
  fw::Task<bool> showing =
      showFleetFormSheet(self->anchor_, *container, std::move(fields), std::move(submit),
                         tr(previous ? "crmDealEditLine" : "crmDealNewLine", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (saved) reloaded(*container, deal.id);
  (void)alive;
}

fw::Task<void> CrmDealLines::removeLine(CrmDealLines* self, int index, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const std::vector<CrmDealLine> lines = self->record_.lines;
  const CrmDeal deal = self->record_.deal;
  // Must come before the question, which reads `lines[index]` for its text.
  if (index < 0 || index >= static_cast<int>(lines.size())) co_return;
  fw::Task<bool> asking = confirmFleetAction(self->anchor_, *container, tr("crmDealRemoveLine", language),
                                             tr("crmDealRemoveLine", language), lines[index].label);
  // Copied out before the wait because `self` may not survive it.
  Gtk::Widget* anchor = &self->anchor_;
  const fw::LifetimeToken anchorAlive = self->anchorAlive_;
  const bool confirmed = co_await std::move(asking);
  (void)alive;
  // The token is tested before the pointer is used: once it has lapsed, `anchor` must not be
  // dereferenced. An anchor that is still alive but no longer on screen also stops the removal.
  if (!confirmed || !anchorAlive || !anchor->get_mapped()) co_return;
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  fw::Json sheet = crmDealSheetWithout(lines, index);
  // The lambda passes a copy of the sheet on each call and keeps its own, so calling it again
  // would send the same list.
  fw::Task<bool> writing = runFleetWrite(
      *anchor, *container, [repository, deal, sheet] { return sendLines(repository, deal.id, sheet, deal.version); },
      "crmDealLinesSaved", "crmDealLinesFailed");
  if (co_await std::move(writing)) reloaded(*container, deal.id);
}

}  // namespace app
