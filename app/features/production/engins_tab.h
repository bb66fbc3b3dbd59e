#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>
#include <ui/text_field.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/production/plant_data.h"

namespace fw {
class ProviderContainer;
namespace ui {
class Chip;
class Icon;
}  // namespace ui
}  // namespace fw

namespace app {

// What the change sheet closes with.
struct EnginChange {
  std::optional<EnginPlace> place;
  bool placeChanged = false;
  std::optional<std::string> reason;
  std::optional<std::string> status;
};

// The change sheet of one machine: the state chips ("engin-status-" + state), then for a
// GPS-located machine the line engin-place-gps, else the place options ("engin-place-"
// + id, engin-place-none for no place) with the machine's current place added after the
// no-place option when the list lacks it; the note engin-note and engin-save, enabled only
// once the state or the place differs from the machine's. Saving closes the enclosing
// modal with an EnginChange.
class EnginSheet : public Gtk::Box {
 public:
  EnginSheet(Engin engin, std::vector<EnginPlace> places, const std::string& language);

  void choose(const std::optional<std::string>& status);
  void place(const std::optional<std::string>& placeId);
  // The change as the save button gives it.
  EnginChange result() const;

 private:
  void build();
  void buildPlaces();

  Engin engin_;
  std::vector<EnginPlace> places_;
  std::optional<EnginPlace> current_;
  std::string language_;
  std::optional<std::string> status_;
  std::optional<std::string> placeId_;
  std::vector<fw::ui::Chip*> chips_;
  std::vector<std::pair<std::optional<std::string>, fw::ui::Icon*>> marks_;
  bool syncing_ = false;
  Gtk::Box options_{Gtk::ORIENTATION_VERTICAL, 2};
  fw::ui::TextField note_;
  Gtk::Button save_;
};

// The plant's machines grouped by kind under "<kind> · <up>/<total>" headings, one card
// ("engin-" + id) each, with "engin-change-" + id for users who may change machines
// ("plant.manage" or "vehicles.update") on machines that have an id. The list
// (engins-list) pulled down past its top loads again, unless it is loading already; while
// it does, a spinner (engins-reloading) turns above the machines it keeps, and a failed
// load shows load-failed in their place. Widget names: engins-tab, engins-loading,
// load-failed, engins-none, engins-kind-<kind>.
class EnginsTab : public Gtk::Box {
 public:
  // The container must outlive the tab.
  explicit EnginsTab(fw::ProviderContainer& container);

  // Opens the change sheet and sends its change; every end reloads the list.
  fw::Task<void> change(Engin engin, std::vector<EnginPlace> places);

 private:
  void build();
  Gtk::Widget& card(const Engin& engin, const std::vector<EnginPlace>& places, bool mayChange,
                    const std::string& language);

  fw::ProviderContainer& container_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  // Whether the list is loading now: a pull then asks nothing more.
  bool loading_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
