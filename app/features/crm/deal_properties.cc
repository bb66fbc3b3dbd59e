#include "features/crm/deal_properties.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/menuitem.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <state/ref.h>
#include <ui/lucide.h>

#include <charconv>
#include <cmath>
#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_vocabulary.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm deal: ";

std::optional<std::string_view> unitOf(const std::optional<std::string>& currency) {
  return currency ? std::optional<std::string_view>(*currency) : std::nullopt;
}

fw::Task<void> sendChange(std::shared_ptr<const CrmRepository> repository, fw::ProviderContainer* container,
                          std::string id, fw::Json changes, std::int64_t version) {
  fw::Task<CrmDeal> updating = repository->updateDeal(id, std::move(changes), version);
  co_await std::move(updating);
  container->invalidate(crmDealRecordProvider(id));
  container->invalidate(crmDealsProvider);
}

// A text property corrected in place: a label column, then the text; Enter or leaving an
// edited text sends the trimmed text when it differs from the value.
class InlineLine : public Gtk::Box {
 public:
  using Apply = std::function<fw::Task<void>(std::string)>;

  InlineLine(fw::ProviderContainer& container, const std::string& key, const std::string& label,
             const std::optional<std::string>& value, bool enabled, Apply apply)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), container_(container), value_(value.value_or("")),
        apply_(std::move(apply)) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& caption = *Gtk::make_managed<Gtk::Label>(label);
    caption.set_xalign(0);
    caption.set_size_request(118, -1);
    applyFixedStyle(caption, "label { color: #94A3B8; }");
    row.pack_start(caption, Gtk::PACK_SHRINK);
    entry_.set_name(key);
    entry_.set_text(value_);
    entry_.set_has_frame(false);
    entry_.set_sensitive(enabled);
    entry_.set_placeholder_text(enabled ? tr("crmLeadEmptyField", container.read(localeProvider)) : "—");
    entry_.signal_activate().connect([this] { commit(); });
    entry_.signal_focus_out_event().connect([this](GdkEventFocus*) {
      commit();
      return false;
    });
    entry_.signal_changed().connect([this] { error_.hide(); });
    row.pack_start(entry_, Gtk::PACK_EXPAND_WIDGET);
    row.pack_start(spinner_, Gtk::PACK_SHRINK);
    pack_start(row, Gtk::PACK_SHRINK);
    error_.set_xalign(0);
    error_.set_line_wrap(true);
    applyFixedStyle(error_, "label { color: #F87171; font-size: 12px; }");
    error_.set_no_show_all(true);
    pack_start(error_, Gtk::PACK_SHRINK);
    show_all_children();
    spinner_.hide();
  }

 private:
  static fw::Task<void> save(InlineLine* self, std::string text, fw::LifetimeToken alive) {
    fw::ProviderContainer* container = &self->container_;
    Apply apply = self->apply_;
    try {
      fw::Task<void> saving = apply(text);
      co_await std::move(saving);
    } catch (...) {
      logUnlessCancelled(kLogPrefix, "an inline edit did not save", std::current_exception());
      if (!alive) co_return;
      self->setSaving(false);
      self->error_.set_text(failureText(container->read(localeProvider), std::current_exception(), "ffSaveFailed"));
      self->error_.show();
      co_return;
    }
    if (!alive) co_return;
    self->value_ = text;
    self->setSaving(false);
  }

  void commit() {
    if (saving_ || !entry_.get_sensitive()) return;
    const std::string text = fw::trimmedText(entry_.get_text().raw());
    if (text == fw::trimmedText(value_)) return;
    setSaving(true);
    fw::spawn(save(this, text, lifetime_.token()), kLogPrefix);
  }

  void setSaving(bool saving) {
    saving_ = saving;
    entry_.set_editable(!saving);
    spinner_.set_visible(saving);
    if (saving) spinner_.start(); else spinner_.stop();
  }

  fw::ProviderContainer& container_;
  std::string value_;
  Apply apply_;
  bool saving_ = false;
  Gtk::Entry entry_;
  Gtk::Spinner spinner_;
  Gtk::Label error_;
  fw::Lifetime lifetime_;
};

}  // namespace

std::string crmDealVolumeText(const std::optional<double>& volumeM3) {
  if (!volumeM3) return {};
  char buffer[64];
  const auto [end, failed] = std::to_chars(buffer, buffer + sizeof buffer, *volumeM3);
  std::string text = failed == std::errc() ? std::string(buffer, end) : std::string("0");
  if (std::isfinite(*volumeM3) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text + " m³";
}

std::optional<std::pair<std::string, std::string>> crmDealProbabilityCell(const CrmDeal& deal) {
  const std::optional<double> value = deal.probability ? deal.probability : deal.stageProbability;
  if (!value) return std::nullopt;
  const auto rounded = static_cast<long long>(std::round(*value));
  return std::make_pair(std::string(deal.probability ? "crmDealField_probability" : "crmDealField_stageProbability"),
                        std::to_string(rounded) + " %");
}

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
  error_.set_no_show_all(true);
  pack_start(error_, Gtk::PACK_SHRINK);
  show_all_children();
  spinner_.hide();
}

std::string CrmDealChoice::textOf(const std::optional<std::string>& value) const {
  if (!value || value->empty()) return args_.noValueText;
  for (const auto& [option, text] : args_.options) {
    if (option != *value) continue;
    if (text) return *text;
    break;
  }
  if (args_.fallback)
    if (std::optional<std::string> text = args_.fallback(*value)) return *text;
  return *value;
}

std::vector<std::pair<std::optional<std::string>, std::string>> CrmDealChoice::entries() const {
  std::vector<std::pair<std::optional<std::string>, std::string>> out;
  out.emplace_back(std::nullopt, args_.noValueText);
  for (const auto& option : args_.options) out.emplace_back(option.first, textOf(option.first));
  return out;
}

void CrmDealChoice::openMenu() {
  if (!args_.enabled || busy_) return;
  menu_ = std::make_unique<Gtk::Menu>();
  for (const auto& [value, text] : entries()) {
    auto& item = *Gtk::make_managed<Gtk::MenuItem>(text);
    item.signal_activate().connect([this, value] { pick(value); });
    menu_->append(item);
  }
  menu_->show_all();
  menu_->attach_to_widget(button_);
  menu_->popup_at_widget(&button_, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void CrmDealChoice::pick(std::optional<std::string> value) {
  if (value && value->empty()) value.reset();
  const std::optional<std::string> current =
      args_.current && !args_.current->empty() ? args_.current : std::optional<std::string>();
  if (value == current || busy_ || !args_.apply) return;
  setBusy(true);
  error_.hide();
  fw::spawn(send(this, std::move(value), lifetime_.token()), kLogPrefix);
}

fw::Task<void> CrmDealChoice::send(CrmDealChoice* self, std::optional<std::string> value, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  Apply apply = self->args_.apply;
  bool failed = false;
  try {
    fw::Task<void> applying = apply(value);
    co_await std::move(applying);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a choice did not save", std::current_exception());
    failed = true;
  }
  if (!alive) co_return;
  if (failed) {
    self->error_.set_text(tr("crmDealChoiceFailed", language));
    self->error_.show();
  }
  self->setBusy(false);
}

void CrmDealChoice::setBusy(bool busy) {
  busy_ = busy;
  icon_.set_visible(!busy);
  spinner_.set_visible(busy);
  if (busy) spinner_.start(); else spinner_.stop();
}

CrmDealProperties::CrmDealProperties(fw::Ref& ref, fw::ProviderContainer& container, const CrmDeal& deal,
                                     const std::vector<CrmPerson>& contacts, bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  const std::string language = ref.watch(localeProvider);
  set_name("crm-deal-properties");
  applyFixedStyle(*this, "box#crm-deal-properties { background: #111A2C; border: 1px solid #273449; "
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
  cell("crm-deal-prop-amount", tr("crmDealField_amount", language), crmAmount(deal.expectedAmount, unitOf(deal.currency)));
  cell("crm-deal-prop-volume", tr("crmDealField_volume", language), crmDealVolumeText(deal.expectedVolumeM3));
  cell("crm-deal-prop-close", tr("crmDealField_close", language), crmAgo(ref, deal.expectedCloseDate));
  if (const auto probability = crmDealProbabilityCell(deal))
    cell("crm-deal-prop-probability", tr(probability->first, language), probability->second);
  cell("crm-deal-prop-owner", tr("crmLeadOwner", language),
       deal.ownerName && !deal.ownerName->empty() ? *deal.ownerName : tr("crmLeadUnassigned", language));
  pack_start(cells, Gtk::PACK_SHRINK);

  std::shared_ptr<const CrmRepository> repository = container.read(crmRepositoryProvider);
  fw::ProviderContainer* owner = &container;
  const std::string id = deal.id;
  const std::int64_t version = deal.version;
  const auto textWrite = [repository, owner, id, version](const std::string& key) {
    return [repository, owner, id, version, key](std::string text) {
      fw::Json changes = fw::Json::object();
      changes[key] = text;
      return sendChange(repository, owner, id, std::move(changes), version);
    };
  };
  pack_start(*Gtk::make_managed<InlineLine>(container, "crm-deal-inline-projectSite", tr("crmDealField_site", language),
                                            deal.projectSite, canManage, textWrite("projectSite")),
             Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<InlineLine>(container, "crm-deal-inline-competitor",
                                            tr("crmDealField_competitor", language), deal.competitor, canManage,
                                            textWrite("competitor")),
             Gtk::PACK_SHRINK);
  const auto choiceWrite = [repository, owner, id, version](const std::string& key) {
    return [repository, owner, id, version, key](std::optional<std::string> value) {
      fw::Json changes = fw::Json::object();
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
  for (std::string_view word : kCrmLeadSources) source.options.emplace_back(std::string(word), std::nullopt);
  source.enabled = canManage;
  source.apply = choiceWrite("leadSource");
  pack_start(*Gtk::make_managed<CrmDealChoice>(container, std::move(source)), Gtk::PACK_SHRINK);

  if (!contacts.empty()) {
    CrmDealChoice::Args signer;
    signer.id = "primary-contact";
    signer.key = "crm-deal-primary-contact";
    signer.label = tr("crmDealField_primaryContact", language);
    signer.noValueText = tr("crmDealContactNone", language);
    signer.current = deal.primaryContactId;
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

  // The deal's other fields, as the server keeps them.
  if (deal.customFields.is_object() && !deal.customFields.empty()) {
    auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    fields.set_name("crm-deal-fields");
    for (const auto& [key, value] : deal.customFields.items()) {
      std::string label = key;
      for (char& c : label)
        if (c == '_') c = ' ';
      const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
      fields.pack_start(*Gtk::make_managed<crm_ui::ValueRow>(label, text), Gtk::PACK_SHRINK);
    }
    pack_start(fields, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

}  // namespace app
