#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/dropdown.h>

#include <map>
#include <optional>
#include <string>

#include "features/quality/qm_submit.h"
#include "features/quality/qm_text_input.h"
#include "features/quality/qm_widgets.h"

namespace fw {
class Router;
}

namespace fw::ui {
class Chip;
}

namespace app {

class MoreDetails;

// The report of a new non-conformity at "/quality/nc/new": the description (required, up
// to 4000 characters), and in a section closed at first the source (the member's default
// until one is picked), the severity ("minor" at first) and the delivery note (up to 40).
// Checked only on submit; sent through the quality submit path with the form's identity.
// Widget names: qm-report-nc-screen, qm-report-nc-bar, qm-nc-description, qm-nc-details
// (its header more-details), qm-nc-source, qm-nc-severity-<value>, qm-nc-note, qm-nc-submit.
class ReportNcScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ReportNcScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ReportNcScreen() override;

  void submit();
  const QmSubmit& submitPath() const { return submit_; }
  // The source the draft would carry now.
  std::string source() const;

 private:
  void build();
  void showBusy(bool busy);
  void pickSeverity(const std::string& severity);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  fw::ui::AppBar& bar_;
  QmTextInput description_;
  fw::ui::Dropdown source_;
  Gtk::Label severityCaption_;
  Gtk::Box severities_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::map<std::string, fw::ui::Chip*> severityChips_;
  QmTextInput note_;
  MoreDetails* details_ = nullptr;
  QmSubmitButton button_;
  std::optional<std::string> chosenSource_;
  std::string severity_ = "minor";
  bool drawing_ = false;
  QmSubmit submit_;
  fw::WidgetRef ref_;
};

// The source a report takes until the user picks one: "load" for a member who holds
// "deliveries.load", "plant.read" or "lab.read", else "other"; read, not watched.
std::string defaultNcSource(fw::ProviderContainer& container);

}  // namespace app
