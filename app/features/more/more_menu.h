#pragma once

#include <ui/color.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app::more {

// One module tile of the more screen: what it is called (a dictionary key), where it
// leads, its glyph and the colour of the square behind the glyph.
struct TileEntry {
  std::string_view labelKey;
  std::string_view route;
  char32_t glyph;
  fw::ui::Color accent;
};

// A titled group of tiles.
struct SectionSpec {
  std::string_view titleKey;
  std::vector<TileEntry> tiles;
};

// A row of the tools or preferences card: a dictionary key, its route and glyph, whether
// it is shown and whether it stands out in the accent colour.
struct MenuEntry {
  std::string_view labelKey;
  std::string_view route;
  char32_t glyph;
  bool visible = true;
  bool highlighted = false;
};

// The five sections and their 39 tiles, in the order the screen shows them.
const std::vector<SectionSpec>& sections();

// A tile as the screen shows it: its label (with any suffix) and its badge count.
struct Action {
  char32_t icon;
  std::string label;
  std::string route;
  fw::ui::Color accent;
  int badge = 0;
  bool visible = true;

  bool operator==(const Action&) const = default;
};

struct Section {
  std::string_view titleKey;
  std::vector<Action> actions;

  bool operator==(const Section&) const = default;
};

// What the badge sources count, by tile label key ("renewTitle", "crmClientsTitle",
// "crmFollowUpsTitle", "crmPipelineTitle"); the pending access requests go into the
// "newPeopleTitle" label as " (n)" from 1 on, never as a pill.
struct Badges {
  std::map<std::string_view, int> counts;
  int pendingPeople = 0;
};

// The sections whose tiles the user may open (`canOpen` by route), each with only those
// tiles; a section with none is left out. Labels come from `translate` (key to text).
using CanOpen = std::function<bool(std::string_view route)>;
using Translate = std::function<std::string(std::string_view key)>;
std::vector<Section> visibleSections(const CanOpen& canOpen, const Badges& badges, const Translate& translate);

// The four rows of the tools card in order, each visible when its route may be opened;
// the driver profile row when the user is a driver member.
std::vector<MenuEntry> toolRows(const CanOpen& canOpen, bool driverMember);

// The preferences rows: the organisation choice only with two memberships or more, then
// the notification and the application settings.
std::vector<MenuEntry> preferenceRows(std::size_t memberships);

}  // namespace app::more
