#pragma once

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/date_range_picker.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/production/board_rig.h"
#include "app/support/label_pages.h"
#include "components/map_tiles_provider.h"
#include "navigation/router/router_provider.h"
#include "data/concrete/service/concrete_providers.h"
#include "framework/ui/page_window.h"
#include "features/production/stats_screen.h"
#include "support/map_test_support.h"

// The statistics screen in a window over a loopback server: the organisation, the
// language and the route keys of the test, the mixes it lists, generated street tiles,
// and a clock fixed on 15 March 2025.
namespace stats_test {

using testsupport::LoopbackReply;

inline fw::Task<std::vector<app::NamedRef>> fixedMixes(std::vector<app::NamedRef> mixes) { co_return mixes; }

inline Glib::Date fixedToday() { return Glib::Date(15, Glib::Date::MARCH, 2025); }

// A month of statistics with every list filled and a map of five pins and three sites
// without a place.
inline std::string cannedAnswer() {
  nlohmann::json sites = nlohmann::json::array();
  const double places[5][3] = {
      {36.36, 6.61, 400}, {36.30, 6.70, 100}, {36.45, 6.55, 36}, {36.25, 6.50, 0}, {36.40, 6.75, 64}};
  for (int i = 0; i < 5; ++i)
    sites.push_back({{"id", "s" + std::to_string(i + 1)},
                     {"label", "Site " + std::to_string(i + 1)},
                     {"latitude", places[i][0]},
                     {"longitude", places[i][1]},
                     {"m3", places[i][2]},
                     {"loads", 4 + i}});
  sites[0]["detail"] = "Zouaghi";
  return nlohmann::json{
      {"groupBy", "day"},
      {"totals", {{"deliveredM3", 600}, {"loads", 80}, {"avgLoadM3", 7.5}, {"orders", 20}, {"customers", 3}}},
      {"series",
       {{{"id", "2025-03-01"}, {"m3", 300}, {"loads", 40}}, {{"id", "2025-03-02"}, {"m3", 300}, {"loads", 40}}}},
      {"byCustomer", {{{"id", "c1"}, {"label", "ACME"}, {"m3", 400}, {"loads", 50}}}},
      {"bySite", {{{"id", "s1"}, {"label", "Site 1"}, {"m3", 400}, {"loads", 50}}}},
      {"byTruck",
       {{{"id", "t1"}, {"label", "TR-12"}, {"detail", "12345-116-25"}, {"m3", 300}, {"loads", 40}},
        {{"id", "t2"}, {"label", "TR-14"}, {"m3", 300}, {"loads", 40}}}},
      {"byDriver", {{{"id", "d1"}, {"label", "Karim"}, {"m3", 600}, {"loads", 80}}}},
      {"map", {{"sites", sites}, {"sitesWithoutPin", 3}}}}
      .dump();
}

class StatsRig {
 public:
  explicit StatsRig(std::string language = "en", std::vector<std::string> held = {})
      : rig(true, std::move(language), std::move(held)) {
    auto& o = rig.extraOverrides;
    o.push_back(app::mapTileCacheRootProvider.overrideWithValue(tiles.path()));
    o.push_back(app::streetTileHostProvider.overrideWithValue(rig.server.baseUrl()));
    o.push_back(app::satelliteTileHostProvider.overrideWithValue(rig.server.baseUrl()));
    o.push_back(
        app::concreteMixesProvider.overrideWith([this](fw::Ref&, const std::string&) { return fixedMixes(mixes); }));
    o.push_back(app::routerProvider.overrideWith([this](fw::Ref&) { return router; }));
    router =
        std::make_shared<fw::Router>(apptest::labelPages({"/production/stats", "/more/sites"}, "/production/stats"));
  }
  ~StatsRig() { page.close(); }

  void answer(LoopbackReply reply) { rig.server.on("GET", "/api/v1/production/stats", std::move(reply)); }

  // The routes of the test go first: every other GET is a generated street tile.
  app::StatsScreen& open(int width = 900, int height = 1000) {
    LoopbackReply tile;
    tile.body = map_test::pngTile(fw::map::Rgba::hex(0xDDE7D3));
    tile.contentType = "image/png";
    rig.server.on("GET", "/*", tile);
    auto* screen = Gtk::make_managed<app::StatsScreen>(rig.container(), *router, &fixedToday);
    return page.show(*screen, width, height);
  }

  std::vector<testsupport::RecordedRequest> statsRequests() const {
    return rig.requestsTo("GET", "/api/v1/production/stats");
  }
  std::string lastQuery() const {
    const auto sent = statsRequests();
    return sent.empty() ? std::string() : sent.back().rawQuery;
  }
  bool waitForQuery(const std::string& query) {
    return page.waitFor([&] { return lastQuery() == query; });
  }
  // The filter row's chips in order: the action chips' and the removable chips' names.
  std::vector<std::string> filterChips() {
    std::vector<std::string> names;
    auto* row = page.find("stat-filter-row");
    if (!row) return names;
    for (Gtk::Widget* child : dynamic_cast<Gtk::Container*>(row)->get_children()) names.push_back(child->get_name());
    return names;
  }
  std::string text(const std::string& name) {
    auto* label = page.findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "";
  }

  production_test::BoardRig rig;
  map_test::TempDir tiles;
  std::vector<app::NamedRef> mixes;
  std::shared_ptr<fw::Router> router;
  ui_test::PageWindow page;
};

// A mix of the organisation's list.
inline app::NamedRef statsMix(std::string id, std::string name, std::optional<std::string> code = std::nullopt) {
  app::NamedRef mix;
  mix.id = std::move(id);
  mix.name = std::move(name);
  mix.code = std::move(code);
  return mix;
}

// Taps a period chip as the user does.
inline void tapChip(StatsRig& rig, const std::string& name) {
  auto* chip = rig.page.findAs<Gtk::ToggleButton>(name);
  ASSERT_NE(chip, nullptr) << name;
  chip->clicked();
  ui_test::pumpPending();
}

// The date-range picker once its sheet shows; null when it does not.
inline fw::ui::DateRangePicker* openedRangePicker(StatsRig& rig) {
  fw::ui::DateRangePicker* picker = nullptr;
  rig.page.waitFor([&] {
    picker = rig.page.findAs<fw::ui::DateRangePicker>("stat-range");
    return picker && picker->get_mapped();
  });
  return picker;
}

}  // namespace stats_test
