/*
 * Builds the properties card of a deal and turns each edit made on it into one update sent to the
 * CRM repository. The card hands every editor a callback that already holds the repository, the
 * deal's id and the version it was built with. Such a callback ends in sendChange, which writes
 * first and only then invalidates the deal's record and the deal list, so whoever watches them
 * reloads. CrmDealChoice is the picker used for the lead source and the primary contact: a click
 * opens a menu, a pick goes through its checks, and a coroutine sends it and shows a failure under
 * the row.
 */
#include "features/crm/deal_properties.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/menuitem.h>
#include <state/provider_container.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>

#include <cmath>
#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_fields_section.h"
#include "features/crm/crm_inline_field.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm deal: ";

// The view points into the caller's string, so `currency` must outlive the result; here it goes
// straight into crmAmount while the deal is still in scope. No currency gives no unit.
std::optional<std::string_view> unitOf(const std::optional<std::string>& currency) {
  return currency ? std::optional<std::string_view>(*currency) : std::nullopt;
}

fw::Task<void> sendChange(std::shared_ptr<const CrmRepository> repository, fw::ProviderContainer* container,
                          std::string id, fw::Json changes, std::int64_t version) {
  // `id` is passed without a move because the record's key needs it again after the write.
  fw::Task<CrmDeal> updating = repository->updateDeal(id, std::move(changes), version);
  // A failed update throws here, so both invalidations are skipped and the error reaches the
  // widget that started the save.
  co_await std::move(updating);
  container->invalidate(crmDealRecordProvider(id));
  container->invalidate(crmDealsProvider);
}

// The deal's fields sent as one set; the set as sent is what the section shows next.
fw::Task<fw::Json> sendFields(std::shared_ptr<const CrmRepository> repository, fw::ProviderContainer* container,
                              std::string id, fw::Json fields, std::int64_t version) {
  fw::Json changes = fw::Json::object();
  // Copied and not moved: the same set is returned at the end.
  changes["customFields"] = fields;
  fw::Task<void> sending = sendChange(std::move(repository), container, std::move(id), std::move(changes), version);
  co_await std::move(sending);
  co_return fields;
}

}  // namespace

std::string crmDealVolumeText(const std::optional<double>& volumeM3, std::string_view language) {
  // Only a missing volume gives empty text. A volume of 0 is a value and is formatted like any
  // other.
  if (!volumeM3) return {};
  return formatQuantity(*volumeM3, "m³", language);
}

std::optional<std::pair<std::string, std::string>> crmDealProbabilityCell(const CrmDeal& deal) {
  // Presence decides, not size: a deal with its own 0 and a stage value of 40 shows "0 %" under
  // the deal's own label.
  const std::optional<double> value = deal.probability ? deal.probability : deal.stageProbability;
  if (!value) return std::nullopt;
  // 62.5 becomes 63 and 62.4 becomes 62, so the cell never shows decimals.
  const auto rounded = static_cast<long long>(std::round(*value));
  return std::make_pair(std::string(deal.probability ? "crmDealField_probability" : "crmDealField_stageProbability"),
                        std::to_string(rounded) + " %");
}

// `args` is moved into args_ before icon_ is built, as args_ is declared earlier in the class. The
// icon therefore has to look at args_.enabled and not at the parameter. Keep that order of
// members.
CrmDealChoice::CrmDealChoice(fw::ProviderContainer& container, Args args)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2),
      container_(container),
      args_(std::move(args)),
      icon_(args_.enabled ? fw::ui::lucide::chevronDown : fw::ui::lucide::lock) {
  set_name(args_.key);
  label_.set_text(args_.label);
  label_.set_xalign(0);
  label_.set_size_request(118, -1);
  applyFixedStyle(label_, "label { color: #94A3B8; }");
  row_.pack_start(label_, Gtk::PACK_SHRINK);
  value_.set_name("crm-deal-choice-value");
  value_.set_text(textOf(args_.current));
  value_.set_xalign(0);
  value_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(value_, "label { color: #FFFFFF; font-weight: 600; }");
  buttonRow_.pack_start(value_, Gtk::PACK_EXPAND_WIDGET);
  applyFixedStyle(icon_, "label { color: #94A3B8; }");
  buttonRow_.pack_start(icon_, Gtk::PACK_SHRINK);
  buttonRow_.pack_start(spinner_, Gtk::PACK_SHRINK);
  button_.set_name("crm-deal-choice-" + args_.id);
  button_.set_relief(Gtk::RELIEF_NONE);
  button_.add(buttonRow_);
  button_.set_sensitive(args_.enabled);
  button_.signal_clicked().connect([this] { openMenu(); });
  row_.pack_start(button_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(row_, Gtk::PACK_SHRINK);
  error_.set_name("crm-deal-choice-error");
  error_.set_xalign(0);
  applyFixedStyle(error_, "label { color: #F87171; font-size: 12px; }");
  // Keeps the row's and any parent's show_all from revealing the empty error line. Only a failed
  // send shows it, and errorText() relies on that visibility.
  error_.set_no_show_all(true);
  pack_start(error_, Gtk::PACK_SHRINK);
  show_all_children();
  spinner_.hide();
}

std::string CrmDealChoice::textOf(const std::optional<std::string>& value) const {
  if (!value || value->empty()) return args_.noValueText;
  // The first option equal to the value decides. When it has no text of its own the loop stops and
  // the fallback is asked, which is how the lead sources get their translated names.
  for (const auto& [option, text] : args_.options) {
    if (option != *value) continue;
    if (text) return *text;
    break;
  }
  // A fallback that knows nothing returns none, and the raw value is shown, so a value outside the
  // list stays visible and is not mistaken for "no value".
  if (args_.fallback)
    if (std::optional<std::string> text = args_.fallback(*value)) return *text;
  return *value;
}

std::vector<std::pair<std::optional<std::string>, std::string>> CrmDealChoice::entries() const {
  std::vector<std::pair<std::optional<std::string>, std::string>> out;
  out.emplace_back(std::nullopt, args_.noValueText);
  // Going through textOf gives a menu entry the same wording the button shows once that value is
  // current.
  for (const auto& option : args_.options) out.emplace_back(option.first, textOf(option.first));
  return out;
}

void CrmDealChoice::openMenu() {
  // A click during a running send is dropped here, since setBusy leaves the button itself
  // sensitive.
  if (!args_.enabled || busy_) return;
  // The menu is a member because the popup call returns while the menu is still open; a local one
  // would be destroyed at once. Each opening replaces the previous menu.
  menu_ = std::make_unique<Gtk::Menu>();
  for (const auto& [value, text] : entries()) {
    auto& item = *Gtk::make_managed<Gtk::MenuItem>(text);
    // `value` is captured by copy: the list from entries() is gone by the time an item is
    // activated.
    item.signal_activate().connect([this, value] { pick(value); });
    menu_->append(item);
  }
  menu_->show_all();
  menu_->attach_to_widget(button_);
  menu_->popup_at_widget(&button_, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void CrmDealChoice::pick(std::optional<std::string> value) {
  // Empty and none count as the same on both sides of the comparison. With a current value of "" a
  // pick of the no-value entry equals it, and nothing is sent.
  if (value && value->empty()) value.reset();
  const std::optional<std::string> current =
      args_.current && !args_.current->empty() ? args_.current : std::optional<std::string>();
  if (value == current || busy_ || !args_.apply) return;
  // Set before the coroutine starts, so a second pick made while this one is under way is turned
  // away by the busy_ test above.
  setBusy(true);
  error_.hide();
  fw::spawn(send(this, std::move(value), lifetime_.token()), kLogPrefix);
}

// Static, with the widget as a plain pointer, because the widget may be destroyed while the write
// runs: a successful save invalidates the record, and the sheet showing this card rebuilds its
// content. What is needed from `self` for the write is copied before the wait.
fw::Task<void> CrmDealChoice::send(CrmDealChoice* self, std::optional<std::string> value, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  Apply apply = self->args_.apply;
  bool failed = false;
  try {
    fw::Task<void> applying = apply(value);
    co_await std::move(applying);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a choice did not save", std::current_exception());
    // The failure is only noted here; the error label belongs to `self`, which must not be touched
    // before the token is checked.
    failed = true;
  }
  // Past this point `self` is used again, so the check has to stay between the wait and the first
  // access.
  if (!alive) co_return;
  if (failed) {
    self->error_.set_text(tr("crmDealChoiceFailed", language));
    self->error_.show();
  }
  // args_.current is left as it was, also after a success. The new value arrives with the card
  // built from the reloaded deal.
  self->setBusy(false);
}

void CrmDealChoice::setBusy(bool busy) {
  busy_ = busy;
  // Arrow or lock and spinner take turns in the same place of the button.
  icon_.set_visible(!busy);
  spinner_.set_visible(busy);
  if (busy)
    spinner_.start();
  else
    spinner_.stop();
}

CrmDealProperties::CrmDealProperties(fw::Ref& ref, fw::ProviderContainer& container, const CrmDeal& deal,
                                     const std::vector<CrmPerson>& contacts, bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-deal-properties");
  applyFixedStyle(*this,
                  "box#crm-deal-properties { background: #111A2C; border: 1px solid #273449; "
                  "border-radius: 12px; padding: 12px; }");
  auto& cells = *Gtk::make_managed<Gtk::FlowBox>();
  cells.set_selection_mode(Gtk::SELECTION_NONE);
  cells.set_max_children_per_line(5);
  cells.set_name("crm-deal-cells");
  const auto cell = [&cells](const std::string& name, const std::string& label, const std::string& value) {
    auto& prop = *Gtk::make_managed<crm_ui::Prop>(label, value);
    prop.set_name(name);
    cells.add(prop);
  };
  cell("crm-deal-prop-amount", tr("crmDealField_amount", language),
       crmAmount(deal.expectedAmount, unitOf(deal.currency)));
  cell("crm-deal-prop-volume", tr("crmDealField_volume", language), crmDealVolumeText(deal.expectedVolumeM3, language));
  cell("crm-deal-prop-close", tr("crmDealField_close", language), crmAgo(ref, deal.expectedCloseDate));
  // The cell is left out when neither the deal nor its stage has a probability, while the other
  // cells are added in any case.
  if (const auto probability = crmDealProbabilityCell(deal))
    cell("crm-deal-prop-probability", tr(probability->first, language), probability->second);
  cell("crm-deal-prop-owner", tr("crmLeadOwner", language),
       deal.ownerName && !deal.ownerName->empty() ? *deal.ownerName : tr("crmLeadUnassigned", language));
  pack_start(cells, Gtk::PACK_SHRINK);

  std::shared_ptr<const CrmRepository> repository = container.read(crmRepositoryProvider);
  fw::ProviderContainer* owner = &container;
  const std::string id = deal.id;
  const std::int64_t version = deal.version;
  // Takes a field's key and returns the callback that writes that field. The captures are copies
  // because the callback runs long after this constructor and its `deal` reference are gone; only
  // the container is a pointer. The inner lambda is no coroutine itself: it hands its values to
  // sendChange, whose own parameters keep them for the length of the save.
  const auto textWrite = [repository, owner, id, version](const std::string& key) {
    return [repository, owner, id, version, key](std::string text) {
      fw::Json changes = fw::Json::object();
      changes[key] = text;
      return sendChange(repository, owner, id, std::move(changes), version);
    };
  };
  // Corrected in place; the change's own reload follows each save.
  for (const auto& [key, label, value] : {std::tuple{"projectSite", "crmDealField_site", deal.projectSite},
                                          std::tuple{"competitor", "crmDealField_competitor", deal.competitor}}) {
    auto& line = *Gtk::make_managed<CrmInlineField>(container, tr(label, language), value, canManage, textWrite(key),
                                                    std::function<void()>());
    line.input().set_name(std::string("crm-deal-inline-") + key);
    pack_start(line, Gtk::PACK_SHRINK);
  }
  const auto choiceWrite = [repository, owner, id, version](const std::string& key) {
    return [repository, owner, id, version, key](std::optional<std::string> value) {
      fw::Json changes = fw::Json::object();
      // The no-value entry is sent as an explicit null under the key. Leaving the key out would
      // make a change that says nothing about the field.
      changes[key] = value ? fw::Json(*value) : fw::Json(nullptr);
      return sendChange(repository, owner, id, std::move(changes), version);
    };
  };

  CrmDealChoice::Args source;
  source.id = "lead-source";
  source.key = "crm-deal-lead-source";
  source.label = tr("crmDealField_leadSource", language);
  source.noValueText = tr("crmDealSourceNone", language);
  source.current = deal.leadSource;
  source.fallback = [language](const std::string& value) -> std::optional<std::string> {
    return tr(crmLeadSourceKey(value), language);
  };
  // The options carry no text, so textOf gets each name from the fallback. A source that is not in
  // the list takes the same way.
  for (std::string_view word : kCrmLeadSources) source.options.emplace_back(std::string(word), std::nullopt);
  source.enabled = canManage;
  source.apply = choiceWrite("leadSource");
  pack_start(*Gtk::make_managed<CrmDealChoice>(container, std::move(source)), Gtk::PACK_SHRINK);

  // Without contacts there would be nothing to pick but the no-value entry, so the row is not
  // built.
  if (!contacts.empty()) {
    CrmDealChoice::Args signer;
    signer.id = "primary-contact";
    signer.key = "crm-deal-primary-contact";
    signer.label = tr("crmDealField_primaryContact", language);
    signer.noValueText = tr("crmDealContactNone", language);
    signer.current = deal.primaryContactId;
    // The contacts are copied into the callback, as the vector belongs to the caller. An id that
    // matches none of them gives none, and textOf then shows the id itself.
    signer.fallback = [contacts](const std::string& value) -> std::optional<std::string> {
      for (const CrmPerson& person : contacts)
        if (person.id == value) return person.fullName;
      return std::nullopt;
    };
    for (const CrmPerson& person : contacts) signer.options.emplace_back(person.id, person.fullName);
    signer.enabled = canManage;
    signer.apply = choiceWrite("primaryContactId");
    pack_start(*Gtk::make_managed<CrmDealChoice>(container, std::move(signer)), Gtk::PACK_SHRINK);
  }

  // The deal's other fields, corrected in place as every record's are.
  // The whole set goes out, the patch applied to it (a null removing its key), so that a
  // server replacing the set keeps the other fields.
  const fw::Json current = deal.customFields.is_object() ? deal.customFields : fw::Json::object();
  CrmFieldsSection::Save saveFields = [repository, owner, id, version, current](fw::Json patch) {
    // With {"a": 1, "b": 2} on the deal, the patch {"b": null, "c": 3} gives {"a": 1, "c": 3}: b
    // is erased, c added and a kept.
    fw::Json merged = current;
    for (const auto& [key, value] : patch.items()) {
      if (value.is_null())
        merged.erase(key);
      else
        merged[key] = value;
    }
    return sendFields(repository, owner, id, std::move(merged), version);
  };
  auto& fields = *Gtk::make_managed<CrmFieldsSection>(container, current, std::move(saveFields), canManage);
  fields.set_name("crm-deal-fields");
  pack_start(fields, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
