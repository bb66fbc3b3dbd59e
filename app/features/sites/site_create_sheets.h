#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "components/fleet_form_input.h"
#include "components/ops_sheet.h"
#include "data/sites/company_site.h"
#include "data/sites/construction_site.h"
#include "features/sites/site_coords_row.h"
#include "features/sites/site_form.h"

namespace app {

// What both site sheets share: the address and coordinate fields, the notes when
// editing, the coordinates row with its save button, and the save flow.
class SiteFormSheet : public OpsSheet {
 public:
  fw::ui::TextField& latitude() { return latitude_; }
  fw::ui::TextField& longitude() { return longitude_; }
  FleetFormInput& address() { return *address_; }
  FleetFormInput* notes() { return notes_; }
  SiteCoordsRow& coordsRow() { return *coordsRow_; }
  bool saving() const { return saving_; }

  // Validates and saves (submitSite), as the save button does.
  void save();

 protected:
  SiteFormSheet(fw::ProviderContainer& container, std::string orgId, bool editing, const std::string& title);

  // Adds the address, `afterAddress` when given, the notes when editing and the
  // coordinates row; called by the sheets once their own fields are in.
  void addCommonFields(const std::string& address, const std::string& notes, const std::string& latitude,
                       const std::string& longitude, Gtk::Widget* afterAddress = nullptr);
  // The draft's validation result, and the operation that saves the site and yields it.
  virtual std::optional<std::string> validationError() const = 0;
  virtual std::function<fw::Task<std::any>()> saveOperation() = 0;

  fw::ProviderContainer& container_;
  std::string orgId_;
  bool editing_;
  std::string language_;

 private:
  void setSaving(bool saving);

  fw::ui::TextField latitude_{"site-latitude", ""};
  fw::ui::TextField longitude_{"site-longitude", ""};
  FleetFormInput* address_ = nullptr;
  FleetFormInput* notes_ = nullptr;
  SiteCoordsRow* coordsRow_ = nullptr;
  bool saving_ = false;
  fw::Lifetime lifetime_;
};

// Creates a company site, or edits `site`: name, type, address, the notes when editing
// and the coordinates. A stored type outside the five shows as an extra entry, chosen,
// and stays as it is unless the user picks another. Closes with the saved CompanySite.
// Widget names: company-site-form, site-name, site-type (its -combo), ff-site-address,
// ff-site-notes and the coordinates row's.
class CompanySiteCreateSheet : public SiteFormSheet {
 public:
  // The container must outlive the sheet.
  CompanySiteCreateSheet(fw::ProviderContainer& container, std::string orgId,
                         std::optional<CompanySite> site = std::nullopt);

  fw::ui::TextField& name() { return name_; }
  fw::ui::Dropdown& type() { return type_; }

 protected:
  std::optional<std::string> validationError() const override;
  std::function<fw::Task<std::any>()> saveOperation() override;

 private:
  CompanySiteForm form() const;

  std::optional<CompanySite> site_;
  fw::ui::TextField name_{"site-name", ""};
  fw::ui::Dropdown type_;
};

// Creates a construction site (for `customerId` when given), or edits `site`: name,
// reference, address, contact and phone, the notes when editing and the coordinates.
// An edited site whose deliveries were confirmed keeps its name: the field turns
// read-only once the server says so. Closes with the saved ConstructionSite.
// Widget names: construction-site-form, site-name, site-reference, site-contact,
// site-contact-phone, site-name-locked, ff-site-address, ff-site-notes.
class ConstructionSiteCreateSheet : public SiteFormSheet {
 public:
  // The container must outlive the sheet.
  ConstructionSiteCreateSheet(fw::ProviderContainer& container, std::string orgId,
                              std::optional<std::string> customerId = std::nullopt,
                              std::optional<ConstructionSite> site = std::nullopt);

  fw::ui::TextField& name() { return name_; }
  fw::ui::TextField& reference() { return reference_; }
  fw::ui::TextField& contactName() { return contactName_; }
  fw::ui::TextField& contactPhone() { return contactPhone_; }
  bool nameLocked() const { return nameLocked_; }

 protected:
  std::optional<std::string> validationError() const override;
  std::function<fw::Task<std::any>()> saveOperation() override;

 private:
  static fw::Task<void> askNameLock(ConstructionSiteCreateSheet* self, std::string siteId, fw::LifetimeToken alive);
  void lockName();
  ConstructionSiteForm form() const;

  std::optional<std::string> customerId_;
  std::optional<ConstructionSite> site_;
  bool nameLocked_ = false;
  fw::ui::TextField name_{"site-name", ""};
  Gtk::Label lockedHint_;
  fw::ui::TextField reference_{"site-reference", ""};
  Gtk::Box contactRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::TextField contactName_{"site-contact", ""};
  fw::ui::TextField contactPhone_{"site-contact-phone", ""};
  fw::Lifetime lockLifetime_;
};

// The save flow of both sheets. A validation result shows its message and sends nothing.
// Otherwise the sheet shows that it saves while `save` runs; on success the site lists
// of `orgId` (and every page of the pour sites) reload, the sheet closes with the saved
// site and "Site saved." shows; on failure the sheet stays open with its input and the
// failure's text shows ("sitesNameLocked" for a name that deliveries locked).
fw::Task<void> submitSite(Gtk::Widget* sheet, fw::ProviderContainer* container,
                          std::function<fw::Task<std::any>()> save, std::string orgId,
                          std::function<void(bool)> setSaving, std::optional<std::string> validationError,
                          fw::LifetimeToken alive);

// Opens a new construction site's sheet for the customer over the window of `context`
// and completes with the site created, or none when the sheet was closed without
// saving. This is how other screens (the concrete order sheet) get a new site back.
fw::Task<std::optional<ConstructionSite>> createConstructionSiteFor(Gtk::Widget& context,
                                                                    fw::ProviderContainer& container, std::string orgId,
                                                                    std::optional<std::string> customerId);

}  // namespace app
