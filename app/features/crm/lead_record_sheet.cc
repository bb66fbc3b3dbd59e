/*
 * Draws one lead's record and runs the actions on it: changing its stage, converting it to a
 * client, editing single fields, calling, logging, opening a deal and adding a person. The build
 * picks the lead to show from the last loaded record, or the one the sheet was opened with, and
 * fills fixed slots from it. Actions start coroutines with copies of that lead, including the
 * version the user saw, and afterwards invalidate providers so that the build runs again with
 * fresh data. As the sheet may close while a coroutine waits, the flows touch it after a wait only
 * once its lifetime token has been checked.
 */
#include "features/crm/lead_record_sheet.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/separator.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/confirm_fleet_action.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "components/run_fleet_write.h"
#include "components/tall_sheet.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "features/crm/client_record_sheet.h"
#include "features/crm/crm_activity_row.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_inline_field.h"
#include "features/crm/crm_kinds.h"
#include "features/crm/crm_lead_row.h"
#include "features/crm/crm_log_sheet.h"
#include "features/crm/crm_people.h"
#include "features/crm/crm_pipeline_pieces.h"
#include "features/crm/crm_record_frame.h"
#include "features/crm/crm_reach.h"
#include "features/crm/crm_vocabulary.h"
#include "features/crm/new_deal_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm lead record: ";

// The keys double as the field names sent to the server when an inline field is saved. An unknown
// key gives the same result as a value that isn't set.
std::optional<std::string> leadValue(const CrmLead& lead, const std::string& key) {
  if (key == "companyName") return lead.companyName;
  if (key == "phone") return lead.phone;
  if (key == "email") return lead.email;
  if (key == "industry") return lead.industry;
  if (key == "companySize") return lead.companySize;
  if (key == "website") return lead.website;
  if (key == "address") return lead.address;
  return std::nullopt;
}

// The label names differ from the keys in places: "companyName" becomes company and "companySize"
// becomes size. The last return also catches unknown keys, so a new entry in `kInlineKeys` needs a
// line here and one in `leadValue`, or it would appear as an empty address.
const char* inlineLabelKey(const std::string& key) {
  if (key == "companyName") return "crmLeadField_company";
  if (key == "phone") return "crmLeadField_phone";
  if (key == "email") return "crmLeadField_email";
  if (key == "industry") return "crmLeadField_industry";
  if (key == "companySize") return "crmLeadField_size";
  if (key == "website") return "crmLeadField_website";
  return "crmLeadField_address";
}

// An empty company name counts as missing: company "" and name "Sara" give "Sara". Used for the
// conversion texts; the sheet's heading shows the lead's own name instead.
std::string displayName(const CrmLead& lead) {
  return lead.companyName && !lead.companyName->empty() ? *lead.companyName : lead.name;
}

// Takes everything by value, so the coroutine's frame owns the repository and the data for as long
// as the request runs, even if the sheet closes. The updated lead that comes back is dropped;
// callers invalidate the record to see it.
fw::Task<void> sendLead(std::shared_ptr<const CrmRepository> repository, std::string id, fw::Json changes,
                        std::int64_t version) {
  fw::Task<CrmLead> updating = repository->updateLead(std::move(id), std::move(changes), version);
  co_await std::move(updating);
}

// Serves as the submit step of the lost-reason form. It sends nothing: it puts the text in a slot
// shared with `moveFlow`, which makes the actual write after the form has closed.
fw::Task<void> keepReason(std::shared_ptr<std::optional<std::string>> reason, FleetFormResult values) {
  *reason = fleetFormValue(values, "lostReason");
  co_return;
}

fw::Task<void> sendContact(std::shared_ptr<const CrmRepository> repository, fw::Json body) {
  fw::Task<CrmPerson> creating = repository->createContact(std::move(body));
  co_await std::move(creating);
}

// These two turn tasks with a result into plain ones for spawning. Each owns the task it waits
// for, and the result is dropped.
fw::Task<void> waitLogged(fw::Task<std::optional<CrmActivity>> logging) { co_await std::move(logging); }
fw::Task<void> waitReached(fw::Task<bool> reaching) { co_await std::move(reaching); }

}  // namespace

// `shown_` copies the member `opening_`, because the parameter has been moved from by then. This
// needs `opening_` to be declared before `shown_`, as members are initialised in the order of
// their declaration.
CrmLeadRecordSheet::CrmLeadRecordSheet(fw::ProviderContainer& container, CrmLead opening)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      opening_(std::move(opening)),
      shown_(opening_),
      close_(fw::ui::lucide::x, ""),
      ref_(container, [this] { build(); }) {
  crm_ui::styleRecordName(name_, "crm-lead-name");
  company_.set_name("crm-lead-company");
  company_.set_xalign(0);
  // Keeps `show_all_children` from revealing an empty company line; `build` sets its visibility
  // from the text.
  company_.set_no_show_all(true);
  applyFixedStyle(company_, "label { color: #94A3B8; }");
  titles_.pack_start(name_, Gtk::PACK_SHRINK);
  titles_.pack_start(company_, Gtk::PACK_SHRINK);
  crm_ui::closesItsSheet(close_, *this, "crm-lead-record-close");
  pill_.set_valign(Gtk::ALIGN_CENTER);
  header_.pack_start(titles_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_start(pill_, Gtk::PACK_SHRINK);
  header_.pack_start(close_, Gtk::PACK_SHRINK);

  qualification_.set_name("crm-lead-qualification");
  applyFixedStyle(qualification_, "box#crm-lead-qualification { background: #111A2C; border: 1px solid #273449;"
                                  " border-radius: 12px; padding: 12px; }");
  qualification_.pack_start(stats_, Gtk::PACK_SHRINK);
  qualification_.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  // Read once for the first state of the fields. `build` watches both values and passes later
  // changes on to the fields.
  const bool canManage = container_.read(canManageCrmProvider);
  const std::string language = container_.read(localeProvider);
  // The inline fields are created once and updated in place, unlike the other parts, which `build`
  // creates anew each time. The empty save callbacks last only until the rebuild at the end of
  // this constructor, where `buildQualification` sets the real ones.
  for (const char* key : kInlineKeys) {
    auto& field = *Gtk::make_managed<CrmInlineField>(container_, tr(inlineLabelKey(key), language),
                                                     leadValue(shown_, key), canManage, CrmInlineField::Save(),
                                                     std::function<void()>());
    field.set_name(std::string("crm-lead-inline-") + key);
    // The map only points to the fields; as managed widgets they belong to the box they are packed
    // into.
    inline_[key] = &field;
    qualification_.pack_start(field, Gtk::PACK_SHRINK);
  }
  note_.set_xalign(0);
  note_.set_line_wrap(true);
  applyFixedStyle(note_, "label { color: #64748B; font-size: 11px; }");
  qualification_.pack_start(note_, Gtk::PACK_SHRINK);

  log_.set_name("crm-lead-record-log");
  column_.set_margin_bottom(24);
  // The order of this list is the order on screen. Most of these parts are slots that stay empty
  // until `build` fills them.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&stages_, &conversion_, &qualification_, &logHead_,
                                                                &log_, &dealsHead_, &deals_, &people_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  crm_ui::frameRecordSheet(*this, "crm-lead-record", header_, callRow_, column_, "crm-lead-record-list",
                           [this] { refresh(); });
  show_all_children();
  // Has to come last: `buildQualification` looks up each inline field with `at`, which throws for
  // a key that hasn't been entered yet.
  ref_.rebuild();
}

// Gives null for a key that has no inline field, so callers must check.
CrmInlineField* CrmLeadRecordSheet::inlineField(const std::string& key) const {
  const auto found = inline_.find(key);
  return found == inline_.end() ? nullptr : found->second;
}

// Uses the id the sheet was opened with, the same one `build` watches, so the record on screen is
// the one reloaded. The list of leads is invalidated too, as it may show the same lead.
void CrmLeadRecordSheet::refresh() {
  container_.invalidate(crmLeadRecordProvider(opening_.id));
  container_.invalidate(crmLeadsProvider);
}

// Settles `last_` and `shown_` first, since the helpers called below read `shown_` instead of
// taking the lead as a parameter. The header, stages, conversion and qualification can be drawn
// from the opening lead alone; log, deals and people need a loaded record.
void CrmLeadRecordSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool canManage = ref_.watch(canManageCrmProvider);
  const auto record = ref_.watch(crmLeadRecordProvider(opening_.id));
  // A reload, or a failed one, keeps the last record on screen.
  if (record.hasValue()) last_ = record.requireValue();
  // Asks whether a record has ever loaded, not whether the latest load succeeded, so a failed
  // reload still takes the loaded path. A record whose lead has no id supplies log, deals and
  // people, while the header keeps the opening lead.
  const bool loaded = last_.has_value();
  shown_ = loaded && !last_->lead.id.empty() ? last_->lead : opening_;

  name_.set_text(shown_.name.empty() ? tr("crmLeadsTitle", language) : shown_.name);
  const std::string company = shown_.companyName.value_or(std::string());
  company_.set_text(company);
  company_.set_visible(!company.empty());
  pill_.display(*Gtk::make_managed<CrmLeadStatusPill>(ref_, shown_.status), false);
  close_.setTooltip(tr("crmClose", language));
  buildCallRow(language, canManage);
  buildStages(language, canManage);
  buildConversion(language, canManage);
  buildQualification(language, canManage);

  // Users who can't manage get an empty action text. The button may then be missing, hence the
  // null check before it is named; the deals heading below works the same way.
  auto& logHead = *Gtk::make_managed<crm_ui::CrmSheetSectionHead>(
      tr("crmLogSection", language), canManage ? tr("crmLogEntry", language) : std::string(), [this] { logEntry(); });
  if (logHead.button()) logHead.button()->set_name("crm-lead-log");
  logHead_.display(logHead, false);
  auto& dealsHead = *Gtk::make_managed<crm_ui::CrmSheetSectionHead>(
      tr("crmLeadDeals", language), canManage ? tr("crmLeadOpenDeal", language) : std::string(), [this] { openDeal(); });
  if (dealsHead.button()) dealsHead.button()->set_name("crm-lead-new-deal");
  dealsHead_.display(dealsHead, false);

  auto& people = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  people.pack_start(*Gtk::make_managed<crm_ui::CrmSheetSectionHead>(tr("crmLeadPeople", language)), Gtk::PACK_SHRINK);
  // Nothing has loaded yet: the log slot shows the wait, or the failure if there is one, and the
  // people part shows its heading only. The deals slot is cleared and the build ends here, so the
  // code below can rely on `last_`.
  if (!loaded) {
    crm_ui::showRecordLogWaiting(log_, container_, ref_, record.hasError() ? record.exception() : nullptr,
                                 "crm-lead-record-failed", kLogPrefix);
    deals_.clear();
    people.show_all();
    people_.display(people, false);
    return;
  }
  const CrmLeadRecord& shown = *last_;
  crm_ui::showRecordLog(log_, container_, shown.log, "crm-lead-log-empty", tr("crmLeadLogEmpty", language));

  auto& deals = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  if (shown.deals.empty())
    deals.pack_start(crm_ui::noteLine("crm-lead-no-deals", tr("crmLeadNoDeals", language)), Gtk::PACK_SHRINK);
  // Read once for all deals, so the rows are judged against the same moment.
  const std::int64_t nowMs = crmNowMs(ref_);
  for (const CrmDeal& deal : shown.deals) {
    // The box around the row carries the name with the deal's id, which leaves the row's own
    // widget name as it is.
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-lead-deal-" + deal.id);
    holder.pack_start(*Gtk::make_managed<CrmDealRow>(ref_, container_, deal, nowMs), Gtk::PACK_SHRINK);
    deals.pack_start(holder, Gtk::PACK_SHRINK);
  }
  deals.show_all();
  deals_.display(deals, false);

  if (shown.contacts.empty())
    people.pack_start(crm_ui::noteLine("crm-lead-no-people", tr("crmLeadNoPeople", language)), Gtk::PACK_SHRINK);
  // The callback for each person captures this copy and a pointer to the container, not the sheet.
  // It therefore depends only on the container being alive when it runs.
  const std::string leadId = opening_.id;
  for (const CrmPerson& person : shown.contacts)
    people.pack_start(*Gtk::make_managed<CrmPersonRow>(container_, person, leadId,
                                                       [container = &container_, leadId] {
                                                         container->invalidate(crmLeadRecordProvider(leadId));
                                                       }),
                      Gtk::PACK_SHRINK);
  if (canManage) {
    auto& add = *Gtk::make_managed<Gtk::Button>(tr("crmLeadAddPerson", language));
    add.set_name("crm-lead-add-person");
    add.set_relief(Gtk::RELIEF_NONE);
    add.set_halign(Gtk::ALIGN_START);
    add.signal_clicked().connect([this] { addPerson(); });
    people.pack_start(add, Gtk::PACK_SHRINK);
  }
  people.show_all();
  people_.display(people, false);
}

// Builds the call and WhatsApp buttons through one local lambda. That lambda captures by reference
// because it is used only within this call, whereas the click handlers it connects run later and
// copy what they need.
void CrmLeadRecordSheet::buildCallRow(const std::string& language, bool canManage) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row.set_homogeneous(true);
  const std::string phone = shown_.phone.value_or(std::string());
  const auto button = [&](const char* name, char32_t glyph, const std::string& text, bool whatsApp) -> Gtk::Button& {
    auto& b = *Gtk::make_managed<Gtk::Button>();
    b.set_name(name);
    auto& face = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    face.set_halign(Gtk::ALIGN_CENTER);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
    applyFixedStyle(icon, whatsApp ? "label { color: #25D366; }" : "label { color: #5EEAD4; }");
    face.pack_start(icon, Gtk::PACK_SHRINK);
    face.pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    b.add(face);
    applyFixedStyle(b, "button { background: #1C2A44; border: 1px solid #273449; border-radius: 10px; min-height: 40px; }");
    // Without a number both buttons stay visible but can't be pressed, and the call button says
    // that there is none.
    b.set_sensitive(!phone.empty());
    // The click acts on the lead as it was when the button was drawn; a rebuild makes new buttons
    // with the new lead.
    const CrmLead lead = shown_;
    b.signal_clicked().connect([this, lead, whatsApp, canManage] {
      // The conversation belongs either to the client or to the lead. An unconverted lead "L1"
      // passes "L1" as lead id; a converted one with customer id "C7" passes "C7" as the target's
      // id and no lead id.
      CrmClient target;
      target.id = lead.customerId.value_or(std::string());
      target.name = lead.name;
      target.phone = lead.phone;
      target.contactName = lead.contactName;
      std::optional<std::string> leadId = lead.isConverted() ? std::nullopt : std::optional<std::string>(lead.id);
      fw::spawn(waitReached(crmReach(*this, container_, lifetime_.token(), canManage, std::move(target),
                                     lead.phone.value_or(std::string()), whatsApp, std::move(leadId))),
                kLogPrefix);
    });
    return b;
  };
  // The number is isolated as left-to-right text, so that a leading plus and the groups of digits
  // keep their order within a right-to-left language.
  row.pack_start(button("crm-lead-call", fw::ui::lucide::phone,
                        phone.empty() ? tr("crmNoNumber", language) : isolateLeftToRight(phone),
                        false),
                 Gtk::PACK_EXPAND_WIDGET);
  row.pack_start(button("crm-lead-whatsapp", crmKindIcon("whatsapp"), tr("crmWhatsApp", language), true),
                 Gtk::PACK_EXPAND_WIDGET);
  row.show_all();
  callRow_.display(row, false);
}

// Offers each status as a chip, with the lead's own one marked and switched off. Any other can be
// chosen directly, without passing through the stages between.
void CrmLeadRecordSheet::buildStages(const std::string& language, bool canManage) {
  auto& row = *Gtk::make_managed<Gtk::FlowBox>();
  row.set_selection_mode(Gtk::SELECTION_NONE);
  row.set_max_children_per_line(5);
  for (std::string_view word : kCrmLeadStatuses) {
    const std::string status(word);
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(tr(crmLeadStatusKey(status), language), status == shown_.status,
                                                  [this, status] { move(status); }, crmLeadStatusColor(status));
    chip.set_name("crm-lead-stage-" + status);
    // `move` repeats both tests, since the right to manage may have changed after the chip was
    // drawn.
    chip.set_sensitive(canManage && status != shown_.status);
    row.add(chip);
  }
  row.show_all();
  stages_.display(row, false);
}

// Has three outcomes: a converted lead shows the client it became, to managers and others alike;
// an unconverted one shows the convert card to managers and nothing to others.
void CrmLeadRecordSheet::buildConversion(const std::string& language, bool canManage) {
  if (shown_.isConverted()) {
    auto& note = *Gtk::make_managed<Gtk::Button>();
    note.set_name("crm-lead-converted");
    note.set_relief(Gtk::RELIEF_NONE);
    auto& face = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& check = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circleCheck);
    applyFixedStyle(check, "label { color: #16A34A; }");
    face.pack_start(check, Gtk::PACK_SHRINK);
    face.pack_start(crm_ui::noteLine("crm-lead-converted-text",
                         crmFill(ref_, "crmLeadConvertedInto", {{"name", shown_.customerName.value_or(std::string())}}),
                         "#FFFFFF"),
                    Gtk::PACK_EXPAND_WIDGET);
    // Relies on `isConverted()` meaning that `customerId` holds a value. That value may still be
    // empty: the note then has no chevron and a click does nothing.
    const bool linked = !shown_.customerId->empty();
    if (linked) face.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight), Gtk::PACK_SHRINK);
    note.add(face);
    CrmClient client;
    client.id = *shown_.customerId;
    client.name = shown_.customerName.value_or(std::string());
    note.signal_clicked().connect([this, client, linked] {
      if (linked) fw::spawn(showCrmClientRecordSheet(*this, container_, client), kLogPrefix);
    });
    note.show_all();
    conversion_.display(note, false);
    return;
  }
  if (!canManage) {
    // Clears the slot rather than just returning, so a card drawn earlier disappears when the user
    // loses the right to manage.
    conversion_.clear();
    return;
  }
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  card.set_name("crm-lead-convert-card");
  applyFixedStyle(card, "box#crm-lead-convert-card { background: #1F1A12; border: 1px solid #4A3A1C;"
                        " border-radius: 12px; padding: 12px; }");
  auto& title = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::userPlus);
  applyFixedStyle(icon, "label { color: #F79527; }");
  title.pack_start(icon, Gtk::PACK_SHRINK);
  title.pack_start(crm_ui::noteLine("crm-lead-convert-title", tr("crmLeadConvertTitle", language), "#FFFFFF"),
                   Gtk::PACK_SHRINK);
  card.pack_start(title, Gtk::PACK_SHRINK);
  card.pack_start(crm_ui::noteLine("crm-lead-convert-body", tr("crmLeadConvertBody", language)), Gtk::PACK_SHRINK);
  auto& convertButton = *Gtk::make_managed<Gtk::Button>(crmFill(ref_, "crmLeadConvert", {{"name", displayName(shown_)}}));
  convertButton.set_name("crm-lead-convert");
  convertButton.set_halign(Gtk::ALIGN_START);
  convertButton.signal_clicked().connect([this] { convert(); });
  card.pack_start(convertButton, Gtk::PACK_SHRINK);
  card.show_all();
  conversion_.display(card, false);
}

// Replaces the three figures but only updates the inline fields, giving each new save callbacks
// that match the lead now shown.
void CrmLeadRecordSheet::buildQualification(const std::string& language, bool canManage) {
  auto& stats = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  stats.set_homogeneous(true);
  const std::string owner = shown_.ownerName.value_or(std::string());
  // An empty text stands for no activity and is replaced below by the translated words for that,
  // as an empty owner is by the ones for unassigned.
  const std::string last = shown_.lastActivityAt ? crmAgo(ref_, shown_.lastActivityAt) : std::string();
  stats.pack_start(*Gtk::make_managed<crm_ui::Stat>(tr("crmLeadSource", language), tr(crmLeadSourceKey(shown_.source), language)),
                   Gtk::PACK_EXPAND_WIDGET);
  stats.pack_start(*Gtk::make_managed<crm_ui::Stat>(tr("crmLeadOwner", language),
                                                    owner.empty() ? tr("crmLeadUnassigned", language) : owner),
                   Gtk::PACK_EXPAND_WIDGET);
  stats.pack_start(*Gtk::make_managed<crm_ui::Stat>(tr("crmLeadLastWord", language),
                                                    last.empty() ? tr("crmLeadNoLog", language) : last),
                   Gtk::PACK_EXPAND_WIDGET);
  stats.show_all();
  stats_.display(stats, false);
  std::shared_ptr<const CrmRepository> repository = container_.read(crmRepositoryProvider);
  const std::string id = opening_.id;
  // Each edit is sent with the version of the lead on screen. A save invalidates the record, the
  // reload runs the build, and the next edit then carries the new version; without new callbacks
  // here it would repeat the old one.
  const std::int64_t version = shown_.version;
  for (const char* key : kInlineKeys) {
    CrmInlineField& field = *inline_.at(key);
    field.update(leadValue(shown_, key), canManage);
    // Sends only the edited field: a new phone gives an object with the single key "phone". A
    // cleared field is sent as an empty text, not left out. The callback holds the repository, id
    // and version itself, so it doesn't reach back into the sheet.
    field.setSave([repository, id, version, key = std::string(key)](std::string text) {
      fw::Json change = fw::Json::object();
      change[key] = std::move(text);
      return sendLead(repository, id, std::move(change), version);
    });
  }
  // Runs separately from the save. It captures the container's address and the id, and reloads
  // both the record and the list of leads.
  for (auto& [key, field] : inline_)
    field->setAfterSave([container = &container_, id] {
      container->invalidate(crmLeadRecordProvider(id));
      container->invalidate(crmLeadsProvider);
    });
  note_.set_text(tr("crmLeadQualificationNote", language));
}

// Choosing the current status writes nothing. The lead is passed as a copy, so a reload during the
// flow can't change the id or version it works with.
void CrmLeadRecordSheet::move(const std::string& status) {
  if (!container_.read(canManageCrmProvider) || status == shown_.status) return;
  fw::spawn(moveFlow(this, shown_, status, lifetime_.token()), kLogPrefix);
}

// Asks for a reason if the lead is being lost, then writes the status. The container is held by
// its own pointer because it is still needed after the last wait, when `self` may no longer exist.
fw::Task<void> CrmLeadRecordSheet::moveFlow(CrmLeadRecordSheet* self, CrmLead lead, std::string status,
                                            fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  // Starts with the reason the lead already has. A move to any status but "lost" sends that reason
  // again if there is one; a move to "lost" replaces it with the text from the form.
  std::optional<std::string> reason = lead.lostReason;
  if (status == "lost") {
    // Shared between this flow and the form's submit callback, so the slot stays valid whichever
    // of them ends first.
    auto typed = std::make_shared<std::optional<std::string>>();
    FleetSubmit submit = [typed](FleetFormResult values) { return keepReason(typed, std::move(values)); };
    std::vector<FleetField> fields{{"lostReason", tr("crmLeadLostReason", language), FleetFieldKind::multiline, true,
                                    lead.lostReason, {}, std::nullopt}};
    fw::Task<bool> asking = showFleetFormSheet(*self, *container, std::move(fields), std::move(submit),
                                               tr("crmLeadLostWhy", language), tr("crmLeadMarkLost", language));
    const bool given = co_await std::move(asking);
    // Stops when the form was dismissed or the sheet closed meanwhile. The token must be checked
    // here because `self` is used again below as the context of the write.
    if (!given || !alive) co_return;
    reason = *typed;
  }
  fw::Json changes = fw::Json::object();
  changes["status"] = status;
  if (reason) changes["lostReason"] = *reason;
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  // Captures copies and leaves them unmoved, so each call sends the same id, changes and version.
  std::function<fw::Task<void>()> write = [repository, id = lead.id, changes, version = lead.version] {
    return sendLead(repository, id, changes, version);
  };
  fw::Task<bool> writing = runFleetWrite(*self, *container, std::move(write), "crmLeadStageSaved", "crmLeadStageFailed");
  const bool written = co_await std::move(writing);
  // A failed write leaves the providers alone. From here on only the container and the copied lead
  // are used, so the reload works even if the sheet has closed and needs no check of the token.
  if (!written) co_return;
  container->invalidate(crmLeadRecordProvider(lead.id));
  container->invalidate(crmLeadsProvider);
  container->invalidate(crmOpenFollowUpsProvider);
}

// The lead's state is tested again at the click, although the convert card is drawn only for an
// unconverted lead.
void CrmLeadRecordSheet::convert() {
  if (!container_.read(canManageCrmProvider) || shown_.isConverted()) return;
  fw::spawn(convertFlow(this, shown_, lifetime_.token()), kLogPrefix);
}

// Confirms, converts, reloads the lists and replaces this sheet with the new client's. It follows
// two lifetimes, the sheet's and the window's, because a message can still be shown in the window
// after the sheet has closed.
fw::Task<void> CrmLeadRecordSheet::convertFlow(CrmLeadRecordSheet* self, CrmLead lead, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const std::string body =
      crmFill("crmLeadConvertConfirm", {{"name", displayName(lead)}, {"person", lead.name}}, language);
  fw::Task<bool> asking = confirmFleetAction(*self, *container, tr("crmLeadConvert", language),
                                             tr("crmLeadConvertTitle", language), body);
  const bool confirmed = co_await std::move(asking);
  // Must come before the next line, which looks up the window through `self`.
  if (!confirmed || !alive) co_return;
  // Fetched before the request, while the sheet is known to exist; after the wait there might be
  // no widget left to find the window from. Without a window the token is a default one, so later
  // uses test the pointer as well.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  fw::Json request = fw::Json::object();
  // Carries the version the user confirmed, not whatever is newest when the request is sent.
  request["expectedVersion"] = lead.version;
  std::optional<CrmConversion> conversion;
  std::exception_ptr failure;
  try {
    fw::Task<CrmConversion> converting = repository->convertLead(lead.id, std::move(request));
    conversion = co_await std::move(converting);
  } catch (...) {
    // Keeps the exception beyond the handler, where the message text is made from it. An empty
    // `conversion` is what marks the failure below.
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the lead was not converted", failure);
  }
  if (!conversion) {
    // Shown by the window rather than the sheet, so the user learns of the failure even after
    // closing the sheet.
    if (host && hostAlive) host->snackBars().showMessage(failureText(language, failure, "crmLeadConvertFailed"));
    co_return;
  }
  // Done before the lifetimes are checked: the lead has been converted whether or not the sheet is
  // still open, and the lists must show it.
  container->invalidate(crmLeadRecordProvider(lead.id));
  container->invalidate(crmLeadsProvider);
  container->invalidate(crmClientsProvider);
  container->invalidate(crmOpenFollowUpsProvider);
  // If the user closed the sheet during the request, the client's sheet doesn't open either.
  if (!alive || !host || !hostAlive) co_return;
  // Closes this sheet first, unless it is closing already, and opens the next one over the window,
  // because a sheet that is going away can't serve as its context.
  if (auto* modal = enclosingModal(*self); modal && !modal->closed()) modal->close();
  fw::spawn(showCrmClientRecordSheet(*host, *container, conversion->client), kLogPrefix);
}

// The entry belongs to the lead: the client passed has a name but no id, and the lead's id goes
// along separately. The handler covers only what is thrown before this method returns, and leaves
// a line in the debug log.
void CrmLeadRecordSheet::logEntry() {
  if (!container_.read(canManageCrmProvider)) return;
  CrmClient client;
  client.name = shown_.name;
  try {
    fw::spawn(waitLogged(showCrmLogSheet(*this, container_, client, "whatsapp", std::nullopt, opening_.id)),
              kLogPrefix);
  } catch (const std::exception&) {
    fw::debugLog(kLogPrefix, "the log sheet did not open");
  }
}

// Hands over the lead as shown, together with the sheet's token, so the new-deal flow can tell
// whether the sheet is still there.
void CrmLeadRecordSheet::openDeal() {
  if (!container_.read(canManageCrmProvider)) return;
  fw::spawn(showCrmNewDealSheet(*this, container_, lifetime_.token(), shown_), kLogPrefix);
}

// The first entry of each field is also its key in the request, because `personBody` copies keys
// unchanged; renaming one here changes what is sent. The buying roles pair the raw word, which is
// the value, with its translated label.
std::vector<FleetField> CrmLeadRecordSheet::personFields(const std::string& language) {
  std::vector<std::pair<std::string, std::string>> roles;
  for (std::string_view role : kCrmBuyingRoles) roles.emplace_back(std::string(role), tr(crmBuyingRoleKey(role), language));
  return {
      {"fullName", tr("crmPersonField_name", language), FleetFieldKind::text, true, std::nullopt, {}, 120},
      {"jobTitle", tr("crmPersonField_job", language), FleetFieldKind::text, false, std::nullopt, {}, 80},
      {"phone", tr("crmPersonField_phone", language), FleetFieldKind::phone, false, std::nullopt, {}, 40},
      {"whatsappNumber", tr("crmPersonField_whatsappNumber", language), FleetFieldKind::phone, false, std::nullopt,
       {}, 40},
      {"buyingRole", tr("crmPersonField_role", language), FleetFieldKind::choice, false, std::nullopt,
       std::move(roles), std::nullopt},
      {"email", tr("crmPersonField_email", language), FleetFieldKind::text, false, std::nullopt, {}, 120},
      {"notes", tr("crmPersonField_notes", language), FleetFieldKind::multiline, false, std::nullopt, {}, std::nullopt},
  };
}

// Leaves out fields without a value or with an empty one. For lead "L1", a full name "Sara" and an
// empty phone give an object with just "leadId" and "fullName".
fw::Json CrmLeadRecordSheet::personBody(const std::string& leadId, const FleetFormResult& values) {
  fw::Json body = fw::Json::object();
  body["leadId"] = leadId;
  for (const auto& [key, value] : values)
    if (value && !value->empty()) body[key] = *value;
  return body;
}

// Passes no lifetime token, since the flow doesn't use the sheet after its only wait.
void CrmLeadRecordSheet::addPerson() {
  if (!container_.read(canManageCrmProvider)) return;
  fw::spawn(addPersonFlow(this, opening_.id), kLogPrefix);
}

// Reads all it needs from `self` before waiting; afterwards it uses only the container and its own
// copy of the lead's id.
fw::Task<void> CrmLeadRecordSheet::addPersonFlow(CrmLeadRecordSheet* self, std::string leadId) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  // The form runs this to save, so the contact is created while the form is still being handled.
  // The result further down only decides whether the record is reloaded.
  FleetSubmit submit = [repository, leadId](FleetFormResult values) {
    return sendContact(repository, personBody(leadId, values));
  };
  fw::Task<bool> showing = showFleetFormSheet(*self, *container, personFields(language), std::move(submit),
                                              tr("crmLeadAddPerson", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (saved) container->invalidate(crmLeadRecordProvider(leadId));
}

// The sheet is a managed widget, owned by the container widget it is placed in. Waiting for the
// closing task makes this task complete when the sheet closes, so a caller can continue from
// there.
fw::Task<void> showCrmLeadRecordSheet(Gtk::Widget& context, fw::ProviderContainer& container, CrmLead lead) {
  auto& sheet = *Gtk::make_managed<CrmLeadRecordSheet>(container, std::move(lead));
  fw::Task<std::any> closing = showTallSheet(context, sheet, 0.92, 0.5, 0.98);
  co_await std::move(closing);
}

}  // namespace app
