#pragma once

#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// An installation's status as a chip: its label in the status colour, semi-bold, on the
// colour at 12 % and edged with it at 40 %. Widget name: installation-status-chip.
class InstallationStatusChip : public Gtk::Label {
 public:
  static constexpr const char* kKey = "installation-status-chip";

  // The container must outlive the chip.
  InstallationStatusChip(fw::ProviderContainer& container, std::string status);

  const std::string& status() const { return status_; }

 private:
  void build();

  std::string status_;
  fw::WidgetRef ref_;
};

}  // namespace app
