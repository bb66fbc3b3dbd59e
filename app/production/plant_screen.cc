#include "production/plant_screen.h"

#include <state/state.h>
#include <ui/lucide.h>

#include <array>

#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "production/embedded_section.h"
#include "production/engins_tab.h"

namespace app {

namespace {

struct PlantTab {
  const char* name;
  const char* label;
  char32_t glyph;
};

constexpr std::array<PlantTab, 3> kPlantTabs{{{"plant-tab-silos", "prodSilos", fw::ui::lucide::warehouse},
                                              {"plant-tab-equipment", "prodEquipment", fw::ui::lucide::wrench},
                                              {"plant-tab-engins", "engTab", fw::ui::lucide::truck}}};

}  // namespace

PlantScreen::PlantScreen(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), bar_("plant-bar", "", ""), ref_(container, [this] { build(); }) {
  set_name("plant-screen");
  const std::string language = container.read(localeProvider);
  for (std::size_t i = 0; i < kPlantTabs.size(); ++i) {
    pages_[i].set_orientation(Gtk::ORIENTATION_VERTICAL);
    tabs_.addTab(kPlantTabs[i].name, tr(kPlantTabs[i].label, language), kPlantTabs[i].glyph, pages_[i]);
  }
  pages_[2].pack_start(*Gtk::make_managed<EnginsTab>(container), Gtk::PACK_EXPAND_WIDGET);
  bar_.showBack(false);
  bar_.setBottom(tabs_.takeHeader());
  tabs_.setSelected(0);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  placed_ = signal_hierarchy_changed().connect([this](Gtk::Widget*) { ref_.rebuild(); });
  ref_.rebuild();
}

PlantScreen::~PlantScreen() { placed_.disconnect(); }

void PlantScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // Inside the planning home the bar keeps only the tab row.
  bar_.setTitle(EmbeddedSection::of(*this) ? "" : tr("prodTabPlant", language));
}

}  // namespace app
