#include "features/crm/leads_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/role_locked_view.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_lead_row.h"
#include "features/crm/crm_record_sheets.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm leads: ";

std::vector<FleetField> leadFields(const std::string& language) {
  std::vector<std::pair<std::string, std::string>> sources;
  for (std::string_view source : kCrmLeadSources)
    sources.emplace_back(std::string(source), tr(crmLeadSourceKey(source), language));
  std::vector<FleetField> fields;
  fields.push_back({"name", tr("crmLeadField_name", language), FleetFieldKind::text, true, std::nullopt, {}, 120});
  fields.push_back(
      {"companyName", tr("crmLeadField_company", language), FleetFieldKind::text, false, std::nullopt, {}, 160});
  fields.push_back({"phone", tr("crmLeadField_phone", language), FleetFieldKind::phone, false, std::nullopt, {}, 40});
  fields.push_back({"source", tr("crmLeadField_source", language), FleetFieldKind::choice, false,
                    std::string("walk_in"), std::move(sources), std::nullopt});
  fields.push_back(
      {"industry", tr("crmLeadField_industry", language), FleetFieldKind::text, false, std::nullopt, {}, 80});
  fields.push_back(
      {"nextFollowUpAt", tr("crmLeadField_followUp", language), FleetFieldKind::date, false, std::nullopt, {}, {}});
  fields.push_back(
      {"notes", tr("crmLeadField_notes", language), FleetFieldKind::multiline, false, std::nullopt, {}, {}});
  return fields;
}

fw::Task<void> sendLead(std::shared_ptr<const CrmRepository> repository, fw::Json body) {
  fw::Task<CrmLead> creating = repository->createLead(std::move(body));
  co_await std::move(creating);
}

}  // namespace

LeadsScreen::LeadsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("crm-leads-bar", tr("crmLeadsTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("offRetry", container.read(localeProvider))),
      add_({}, fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("crm-leads-screen");
  bar_.showBack(router_.canPop());
  bar_.signalBack().connect([this] { router_.pop(); });
  refresh_.set_name("crm-leads-refresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  bar_.addAction(refresh_);
  search_.set_name("crm-lead-search");
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  search_.set_margin_top(8);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position == Gtk::ENTRY_ICON_SECONDARY) search_.set_text("");
  });
  chips_.set_margin_start(16);
  chips_.set_margin_end(16);
  chips_.set_margin_top(8);
  add_.set_name("crm-add-lead");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(16);
  add_.set_margin_bottom(16);
  add_.signal_clicked().connect([this] { addLead(); });
  overlay_.add(body_);
  overlay_.add_overlay(add_);
  // They follow the rights in build(), whoever calls show_all.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&search_, &chips_, &refresh_, &add_})
    w->set_no_show_all(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(search_, Gtk::PACK_SHRINK);
  pack_start(chips_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void LeadsScreen::setStatusFilter(std::optional<std::string> status) {
  status_ = std::move(status);
  ref_.rebuild();
}

void LeadsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("crmLeadsTitle", language));
  if (!ref_.watch(canUseCrmProvider)) {
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&search_, &chips_, &refresh_, &add_}) w->hide();
    body_.display(*Gtk::make_managed<RoleLockedView>(container_));
    return;
  }
  search_.show();
  chips_.show();
  refresh_.show();
  search_.set_placeholder_text(tr("crmLeadsSearchHint", language));
  refresh_.setTooltip(tr("offRetry", language));
  add_.set_tooltip_text(tr("crmNewLead", language));
  add_.set_visible(ref_.watch(canManageCrmProvider));
  query_ = fw::trimmedText(search_.get_text().raw());
  if (query_.empty())
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  buildChips(language);
  buildList(language);
}

void LeadsScreen::buildChips(const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& all = *Gtk::make_managed<crm_ui::Chip>(tr("crmFilterAll", language), !status_,
                                               [this] { setStatusFilter(std::nullopt); });
  all.set_name("crm-lead-filter-all");
  row.pack_start(all, Gtk::PACK_SHRINK);
  for (std::string_view word : kCrmLeadStatuses) {
    const std::string status(word);
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(tr(crmLeadStatusKey(status), language), status_ == status,
                                                  [this, status] { setStatusFilter(status); },
                                                  crmLeadStatusColor(status));
    chip.set_name("crm-lead-filter-" + status);
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  auto& strip = *Gtk::make_managed<Gtk::ScrolledWindow>();
  strip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip.add(row);
  strip.show_all();
  chips_.display(strip, false);
}

void LeadsScreen::buildList(const std::string& language) {
  const CrmLeadsKey key{orgId_, query_.empty() ? std::nullopt : std::optional<std::string>(query_), status_};
  const auto leads = ref_.watch(crmLeadsProvider(key));
  if (!leads.hasValue()) {
    if (leads.hasError()) {
      if (isForbiddenError(leads.exception())) return body_.display(*Gtk::make_managed<RoleLockedView>(container_));
      fw::debugLog(kLogPrefix, "the lead list did not load");
      return body_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(crmLeadsProvider); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const auto pending = ref_.watch(crmPendingLeadIdsProvider(orgId_));
  const std::set<std::string>* pendingIds =
      pending.hasValue() && !pending.hasError() ? &pending.requireValue() : nullptr;
  const std::int64_t nowMs = crmNowMs(ref_);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(88);  // the add button floats over the end
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr("crmLeadsIntro", language));
  intro.set_name("crm-leads-intro");
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  const std::vector<CrmLead>& list = leads.requireValue();
  if (list.empty()) {
    const char* emptyKey = !query_.empty() ? "crmNoMatch" : !status_ ? "crmNoLeads" : "crmNoLeadsStatus";
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, emptyKey), Gtk::PACK_EXPAND_WIDGET);
  }
  for (const CrmLead& lead : list) {
    CrmLeadRow::Facts facts;
    facts.pending = pendingIds && pendingIds->contains(lead.id);
    facts.nowMs = nowMs;
    auto& row = *Gtk::make_managed<CrmLeadRow>(ref_, lead, facts,
                                               [this, lead] { openCrmLeadRecord(*this, container_, lead); });
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.set_name("crm-lead-" + lead.id);
    holder.pack_start(row, Gtk::PACK_SHRINK);
    column.pack_start(holder, Gtk::PACK_SHRINK);
  }
  column.show_all();
  body_.display(pullList("crm-leads-list", column, [this] { refresh(); }));
}

void LeadsScreen::refresh() {
  container_.invalidate(crmLeadsProvider);
  container_.invalidate(crmOpenFollowUpsProvider);
}

fw::Json LeadsScreen::leadBody(const FleetFormResult& values) {
  fw::Json body = fw::Json::object();
  for (const auto& [key, value] : values)
    if (value && !value->empty()) body[key] = *value;
  return body;
}

void LeadsScreen::addLead() { fw::spawn(addFlow(this, lifetime_.token()), kLogPrefix); }

fw::Task<void> LeadsScreen::addFlow(LeadsScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = container->read(crmRepositoryProvider);
  FleetSubmit submit = [repository](FleetFormResult values) { return sendLead(repository, leadBody(values)); };
  fw::Task<bool> showing =
      showFleetFormSheet(*self, *container, leadFields(language), std::move(submit), tr("crmNewLead", language),
                         tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  if (!saved) co_return;
  container->invalidate(crmLeadsProvider);
  container->invalidate(crmPendingLeadIdsProvider);
  if (!alive) co_return;
  if (auto* host = fw::ui::WindowHost::of(*self)) host->snackBars().showMessage(tr("crmLeadSaved", language));
}

}  // namespace app
