#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>
#include <ui/loading_spinner.h>
#include <ui/text_field.h>

#include "components/busy_button.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace fw {
class Router;
}

namespace app {

struct ClientProfile;

// The screen of "/client/company": the customer's company data in ten fields, seeded once
// per visit from the first profile that arrives (the name falling back to the customer's
// name), filled from a picture of a company paper where the server reads them, and saved.
// Without a profile: a spinner, or a retry after a failure.
// Widget names: client-company, client-company-bar, client-company-loading,
// client-company-retry, client-company-form, co-photo-card, co-photo-camera,
// co-photo-gallery, coReading (the reading spinner's row), co-<key> for each field
// (with co-<key>-entry and co-<key>-from-photo), co-save.
class ClientCompanyScreen : public Gtk::Box {
 public:
  static constexpr int kMaxWidth = 720;

  // The container and the router must outlive the screen.
  ClientCompanyScreen(fw::ProviderContainer& container, fw::Router& router);

  // The MIME type of a picture by its file name, compared in lower case.
  static std::string mimeTypeOf(std::string_view fileName);

  bool reading() const { return reading_; }
  bool saving() const { return saving_; }
  const std::set<std::string>& filledFromPhoto() const { return filledFromPhoto_; }

 private:
  // One field: a line, or for the address an area of four lines.
  struct Field {
    fw::ui::TextField* input = nullptr;
    Gtk::TextView* area = nullptr;
    Gtk::Label* fromPhoto = nullptr;

    std::string text() const;
    void setText(const std::string& text) const;
  };

  void build();
  void buildForm();
  void addField(Gtk::Box& into, std::string_view key);
  void seed(const ClientProfile& profile);
  void refreshActions();
  bool checkFields();
  void read(fw::ImageSource source);
  void save();
  static fw::Task<void> reading(ClientCompanyScreen* self, fw::ImageSource source, fw::LifetimeToken alive);
  static fw::Task<void> saving(ClientCompanyScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  fw::ui::AppBar bar_;
  Gtk::Box state_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::LoadingSpinner spinner_;
  Gtk::Button retry_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_;
  Gtk::Box photoCard_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label photoTitle_;
  Gtk::Label photoHint_;
  Gtk::Box readingRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::LoadingSpinner readingSpinner_{18};
  Gtk::Label readingText_;
  fw::ui::ActionButton camera_;
  fw::ui::ActionButton gallery_;
  Gtk::Label companyHeading_;
  Gtk::Label contactHeading_;
  Gtk::Box companyFields_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box contactFields_{Gtk::ORIENTATION_VERTICAL, 12};
  BusyButton save_;
  std::map<std::string, Field, std::less<>> fields_;
  std::set<std::string> filledFromPhoto_;
  bool seeded_ = false;
  bool reading_ = false;
  bool saving_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
