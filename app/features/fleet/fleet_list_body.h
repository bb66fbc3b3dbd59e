#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "components/rows_as_they_show.h"
#include "data/fleet/api_vehicle.h"
#include "data/fleet/fleet_base.h"
#include "data/fleet/fleet_filters.h"
#include "data/fleet/fleet_row.h"
#include "data/fleet/fleet_row_set.h"
#include "data/fleet/vehicle_papers.h"

namespace fw {
class Router;
}

namespace app {

// The fleet list once the vehicles are in: the summary tiles, two lines of counting chips,
// the results bar with the clear button and the sort menu, then a card per shown vehicle
// or the no-match panel. It reads the positions, the paper summary, the bases and the
// filters itself and recomputes whenever one of them, the vehicles or the search changes;
// for the same filters and search its cards stay, by vehicle, and only those of vehicles
// that show otherwise are made again (the view keeps its place). The rows of a long fleet
// are made a slice per turn of the loop: until the first are whole the body is not ready
// (its frame shows the loading view); a later change of the data keeps the list shown
// (filters and search apply to it) until the new rows are whole.
// Pulling the list down past its top reloads the vehicles, positions and papers.
// Widget names: fleet-body, fleet-sum-total, fleet-sum-connected, fleet-sum-at-base,
// fleet-sum-expired, fleet-chip-kind-all, fleet-chip-kind-<kind>, fleet-chip-gps-<state>,
// fleet-chip-papers-<state>, fleet-chip-at-base, fleet-chip-no-driver, fleet-shown,
// fleet-clear, fleet-sort, fleet-sort-name, fleet-sort-attention, fleet-cards,
// fleet-no-match, fleet-no-match-clear, fleet-refreshing, and each card's own names.
class FleetListBody : public Gtk::Box {
 public:
  // `clearAll` clears the filters and the search (the frame owns the search field);
  // `ready` runs when the body becomes ready after update() left it not ready. The
  // container and the router must outlive the body.
  FleetListBody(fw::ProviderContainer& container, fw::Router& router, std::function<void()> clearAll,
                std::function<void()> ready = {});
  ~FleetListBody() override;

  // What the frame hands over: the effective organisation, its non-empty vehicle list and
  // the trimmed search text.
  void update(std::optional<std::string> orgId, std::vector<ApiVehicle> vehicles, std::string query);
  // Whether the list of the organisation last handed over is shown: its rows are made.
  bool ready() const;

  // Invalidates the vehicles, positions and paper summary of `orgId` (the bases stay) and
  // waits for the vehicles to reload; a failure is the frame's to show.
  static fw::Task<void> refresh(fw::ProviderContainer* container, std::optional<std::string> orgId);

 private:
  // What a card shows, beside its row: the tracker chip's text, which the age of the last
  // fix changes with the time.
  struct CardLook {
    FleetRow row;
    std::string gps;
    bool operator==(const CardLook&) const = default;
  };
  // What every card shows alike: the language, whether papers are known, the rights.
  struct CardsContext {
    std::string language;
    bool papersKnown = false;
    std::vector<std::string> heldKeys;
    bool operator==(const CardsContext&) const = default;
  };
  // What the part above the cards is made of.
  struct HeadKey {
    int rowsMade = 0;
    FleetFilters filters;
    std::string query;
    CardsContext context;
    bool positionsLive = true;
    bool operator==(const HeadKey&) const = default;
  };
  // What it shows: new rows that count the same leave it as it is.
  struct HeadLook {
    FleetChipCounts counts;
    std::size_t shown = 0;
    FleetFilters filters;
    std::string query;
    CardsContext context;
    bool hasBases = false;
    bool positionsLive = true;
    bool operator==(const HeadLook&) const = default;
    // The same tiles and chips, in the same colours, whatever their numbers.
    bool sameShapeAs(const HeadLook& other) const {
      return counts.kindHeld == other.counts.kindHeld && (counts.expired > 0) == (other.counts.expired > 0) &&
             filters == other.filters && query == other.query && context == other.context &&
             hasBases == other.hasBases && positionsLive == other.positionsLive;
    }
  };
  struct MadeCard {
    std::string id;
    CardLook look;
    Gtk::Widget* card = nullptr;
  };

  // What the rows are made of, beside the vehicles.
  struct RowsMadeOf {
    std::optional<FleetLocations> locations;
    std::optional<FleetPapersSummary> summary;
    std::vector<FleetBase> bases;
    bool operator==(const RowsMadeOf&) const = default;
  };
  // What the list was last asked to show.
  struct ShownFor {
    FleetFilters filters;
    CardsContext context;
    bool hasBases = false;
    // The positions were read from the server this time, not kept from before or missing.
    bool positionsLive = true;
  };

  void build();
  void showList();
  // The numbers of the head as it stands, and its results line.
  void recount(const FleetChipCounts& counts, const FleetFilters& filters, const std::string& language);
  void writeShown(const FleetChipCounts& counts, const FleetFilters& filters, const std::string& language);
  bool filtering(const FleetFilters& filters) const;
  void buildHead(const FleetChipCounts& counts, const FleetFilters& filters, const std::string& language,
                 bool papersKnown, bool hasBases, bool positionsLive);
  CardLook lookOf(const FleetRow& row, const Glib::DateTime& now) const;
  Gtk::Widget* makeCard(const FleetRow& row, const Glib::DateTime& now);
  void placeCards(const FleetFilters& filters, const CardsContext& context);
  // Starts making the rows of `madeOf` unless they are already being made.
  void makeRows(RowsMadeOf madeOf);
  bool makeMoreRows();
  // Loads the list's fonts ahead, a part a call, once a run; false when done.
  bool warmTexts();
  void takeRows();
  void stopMakingRows();
  void addCards(std::size_t begin, std::size_t end);
  void setFilters(const FleetFilters& filters);
  void onPulled();
  void showListWhenSeen();
  void onShown();
  static fw::Task<void> runPulledRefresh(FleetListBody* self, fw::LifetimeToken alive,
                                         std::optional<std::string> orgId);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::function<void()> clearAll_;
  std::optional<std::string> orgId_;
  std::vector<ApiVehicle> vehicles_;
  std::string query_;
  // The rows with what they were made of, the rows being made (their maker reads
  // vehicles_ and makingOf_), and the shown ones with the cards made so far.
  std::shared_ptr<const FleetRowSet> rows_;
  std::optional<std::optional<std::string>> rowsOrg_;
  bool rowsBuilt_ = false;
  RowsMadeOf rowsMadeOf_;
  int rowsMade_ = 0;
  int warmed_ = 0;  // throwaway widgets measured so far by warmTexts, of three
  std::unique_ptr<FleetRowSetMaker> maker_;
  RowsMadeOf makingOf_;
  sigc::connection makingMore_;
  std::function<void()> ready_;
  // Whether the list was on the screen once, and whether it has changes to show once it is
  // there again (see showListWhenSeen).
  bool shownOnce_ = false;
  bool listBehind_ = false;
  sigc::connection catchingUp_;
  ShownFor shownFor_;
  std::optional<HeadKey> head_;
  std::optional<HeadLook> headLook_;
  // One for each tile and chip of the head: writes its number from the counts.
  std::vector<std::function<void(const FleetChipCounts&)>> recounts_;
  // Pointers into visibleOf_'s rows, kept alive with them.
  std::vector<const FleetRow*> visible_;
  std::shared_ptr<const FleetRowSet> visibleOf_;
  // The cards in the column, in order, with what each shows, and what the whole list of
  // them was made for (organisation, filters, search): a build for the same keeps them by id.
  std::vector<MadeCard> made_;
  std::optional<std::tuple<std::optional<std::string>, FleetFilters, std::string>> cardsFor_;
  CardsContext cardsContext_;

  Gtk::ScrolledWindow scroller_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::LoadingSpinner refreshing_{24};
  Gtk::Box strip_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::ScrolledWindow kindScroller_;
  Gtk::Box kindLine_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::ScrolledWindow stateScroller_;
  Gtk::Box stateLine_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Box results_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label shown_;
  fw::ui::ActionButton clear_{"", fw::ui::ActionButton::Kind::text, fw::ui::lucide::filter};
  Gtk::MenuButton sort_;
  Gtk::Popover sortMenu_;
  Gtk::Box sortEntries_{Gtk::ORIENTATION_VERTICAL, 2};
  RowColumn cards_{10};
  // The shown rows' cards, made as the list scrolls towards them.
  RowsAsTheyShow cardsAsTheyShow_{scroller_, [this](std::size_t begin, std::size_t end) { addCards(begin, end); }};
  Gtk::Box noMatch_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label noMatchText_;
  fw::ui::ActionButton noMatchClear_{"", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::filter};
  bool refreshingNow_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
