#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/spinner.h>
#include <ui/icon.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/crm/crm_records.h"

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

namespace app {

// The deal's volume as the properties card writes it, a quantity in `language` ("12 m³",
// "12,5 m³"); empty without a volume.
std::string crmDealVolumeText(const std::optional<double>& volumeM3, std::string_view language);

// The probability cell: the label key ("crmDealField_probability" for the deal's own,
// "crmDealField_stageProbability" for the stage's) and the value rounded half away from
// zero with " %"; none when neither is known.
std::optional<std::pair<std::string, std::string>> crmDealProbabilityCell(const CrmDeal& deal);

// One property of a deal picked from a list: its label, the text of its value, a menu of
// the no-value entry and the options, a spinner while the pick is sent and, after a
// failure, "crmDealChoiceFailed" under it. Widget names: the given key, its button
// crm-deal-choice-<id>, crm-deal-choice-value, crm-deal-choice-error.
class CrmDealChoice : public Gtk::Box {
 public:
  using Options = std::vector<std::pair<std::string, std::optional<std::string>>>;
  using Apply = std::function<fw::Task<void>(std::optional<std::string>)>;

  struct Args {
    std::string id;
    std::string key;
    std::string label;
    std::string noValueText;
    std::optional<std::string> current;
    std::function<std::optional<std::string>(const std::string&)> fallback;
    Options options;
    bool enabled = false;
    Apply apply;
  };

  CrmDealChoice(fw::ProviderContainer& container, Args args);

  // The text shown for a value: the no-value text for none or empty, else the first
  // option's text, else the fallback's, else the value itself.
  std::string textOf(const std::optional<std::string>& value) const;
  // Sends the value (none for the no-value entry) unless it is the current one or a pick
  // is running.
  void pick(std::optional<std::string> value);
  bool busy() const { return busy_; }
  std::string errorText() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }
  // The entries the menu offers, the no-value entry first: (value, text).
  std::vector<std::pair<std::optional<std::string>, std::string>> entries() const;

 private:
  static fw::Task<void> send(CrmDealChoice* self, std::optional<std::string> value, fw::LifetimeToken alive);
  void openMenu();
  void setBusy(bool busy);

  fw::ProviderContainer& container_;
  Args args_;
  bool busy_ = false;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label label_;
  Gtk::Button button_;
  Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label value_;
  fw::ui::Icon icon_;
  Gtk::Spinner spinner_;
  Gtk::Label error_;
  std::unique_ptr<Gtk::Menu> menu_;
  fw::Lifetime lifetime_;
};

// The properties card of the deal sheet: the amount, volume, close, probability and owner
// cells, the project site and competitor edited in place, where the deal came from, who
// signs (only with contacts) and the deal's other fields. Each change is sent alone with
// the deal's version; nothing can be changed without `canManage`. Widget names:
// crm-deal-properties, crm-deal-inline-projectSite, crm-deal-inline-competitor,
// crm-deal-lead-source, crm-deal-primary-contact, crm-deal-fields.
class CrmDealProperties : public Gtk::Box {
 public:
  // The container must outlive the card.
  CrmDealProperties(fw::Ref& ref, fw::ProviderContainer& container, const CrmDeal& deal,
                    const std::vector<CrmPerson>& contacts, bool canManage);
};

}  // namespace app
