/*
 * Turns one loaded stock valuation into a page of widgets: totals that no search changes, a search
 * field, and below it a part that is drawn again for another search text. The constructor builds
 * the upper part once, takes in the caller's search field and then calls showResults, which fills
 * the results slot from the page's own copy of the valuation. The raw search text goes down to
 * shownCategories and shownMaterials, which trim and lower-case it themselves. The width is fixed
 * for the life of the page, so another width needs a new ValuationBody.
 */
#include "features/purchase_office/valuation_body.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/frame.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/levelbar.h>
#include <gtkmm/scrolledwindow.h>
#include <text/trimmed_text.h>

#include <algorithm>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/office/cached_banner.h"
#include "components/office/office_note.h"
#include "components/office/office_row_card.h"
#include "components/office/office_width.h"
#include "components/office/section_title.h"
#include "components/view_slot.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"

namespace app::office {

namespace {

// Fills the cost column of the table for a material without an average unit cost.
constexpr const char* kNone = "—";
// The least width between the side margins at which a category's label, bar and amount share one
// line. A window 560 wide leaves 520 and gets one line; one 540 wide leaves 500 and gets two.
constexpr int kBarsOneLineFrom = 520;

// Goes through Glib::ustring because lower-casing byte by byte would miss accented and non-Latin
// letters in UTF-8.
std::string lowered(const std::string& text) { return Glib::ustring(text).lowercase().raw(); }
// Trimming comes first, so a search of blanks ends up empty and filters nothing out.
std::string queryOf(const std::string& search) { return lowered(fw::trimmedText(search)); }

// The css holds bare declarations, wrapped here in a label rule; without any, the label keeps the
// theme's look. An xalign of 0 puts the text at the start and 1 at the end, as the amounts need.
// The label is managed, so the caller has to put it into a container that then owns it.
Gtk::Label& text(const std::string& value, const std::string& css = {}, float xalign = 0) {
  auto& label = *Gtk::make_managed<Gtk::Label>(value);
  label.set_xalign(xalign);
  if (!css.empty()) applyFixedStyle(label, "label { " + css + " }");
  return label;
}

// With `full` the card asks for no width of its own and takes what its box gives; otherwise it
// asks for at least 260. The amount label is named after the card plus "-amount", so it can be
// found apart from the caption.
Gtk::Widget& totalCard(const std::string& name, const std::string& label, double amount, bool emphasis, bool full) {
  auto& card = *Gtk::make_managed<Gtk::Frame>();
  card.set_name(name);
  applyFixedStyle(card, "frame { border-radius: 10px; }");
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column.set_border_width(14);
  column.pack_start(text(label, "color: #6B7280;"), Gtk::PACK_SHRINK);
  auto& value = text(supply::formatDzd(amount), emphasis ? "font-size: 20pt; font-weight: 900; color: #0F766E;"
                                                         : "font-size: 15pt; font-weight: 900;");
  value.set_name(name + "-amount");
  column.pack_start(value, Gtk::PACK_SHRINK);
  card.add(column);
  if (!full) card.set_size_request(260, -1);
  return card;
}

// A bar 10 high on a grey track at 15 %, filled in teal to `fill`.
Gtk::Widget& bar(const std::string& name, double fill) {
  auto& level = *Gtk::make_managed<Gtk::LevelBar>();
  level.set_name(name);
  level.set_min_value(0);
  level.set_max_value(1);
  level.set_value(fill);
  level.set_size_request(-1, 10);
  level.set_valign(Gtk::ALIGN_CENTER);
  // GTK gives a level bar three default offsets that put style classes on the blocks by value, and
  // themes colour those differently. Without the offsets the fill keeps one colour whether it is
  // nearly empty or full.
  level.remove_offset_value(GTK_LEVEL_BAR_OFFSET_LOW);
  level.remove_offset_value(GTK_LEVEL_BAR_OFFSET_HIGH);
  level.remove_offset_value(GTK_LEVEL_BAR_OFFSET_FULL);
  applyFixedStyle(level, "levelbar trough { min-height: 10px; border-radius: 5px; border: none; "
                         "background: rgba(107,114,128,0.15); }");
  const std::string fillCss = "levelbar block.filled { border-radius: 5px; border: none; background: #0F766E; } "
                              "levelbar block.empty { background: transparent; border: none; }";
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(fillCss);
  // The provider is added to this bar's own style context, so other widgets are untouched. One
  // step above the application priority lets it win over rules given at that priority.
  level.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  return level;
}

}  // namespace

std::string categoryLabel(const std::string& language, const std::string& category) {
  return supply::statusLabel(language, "supCat_", category);
}

// Matches against the label in the user's language, not the category sent, because the label is
// what the user reads. Order is kept, and a category without a translation is matched by its own
// text.
std::vector<CategoryValue> shownCategories(const StockValuation& valuation, const std::string& language,
                                           const std::string& search) {
  const std::string query = queryOf(search);
  std::vector<CategoryValue> shown;
  for (const CategoryValue& row : valuation.byCategory)
    if (query.empty() || lowered(categoryLabel(language, row.category)).find(query) != std::string::npos)
      shown.push_back(row);
  return shown;
}

// Matches on the name alone; unit and amounts are not searched. The result holds copies in the
// order of the valuation.
std::vector<ValuationMaterial> shownMaterials(const StockValuation& valuation, const std::string& search) {
  const std::string query = queryOf(search);
  std::vector<ValuationMaterial> shown;
  for (const ValuationMaterial& material : valuation.materials)
    if (query.empty() || lowered(material.name).find(query) != std::string::npos) shown.push_back(material);
  return shown;
}

double categoryFill(double value, double partsTotal) {
  // Written as a negated comparison so that a NaN total gives an empty bar too, along with zero
  // and negative ones, and the division below has a positive divisor. A value of 250 out of 1000
  // gives 0.25, 1200 out of 1000 is held at 1, and a negative value at 0.
  if (!(partsTotal > 0)) return 0;
  return std::clamp(value / partsTotal, 0.0, 1.0);
}

ValuationBody::ValuationBody(const std::string& language, const std::string& zone, const Cached<StockValuation>& cached,
                             Gtk::Entry& search, int width)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), language_(language), cached_(cached), width_(width) {
  set_name("valuation-body");
  const StockValuation& valuation = cached.data;
  const bool compact = isOfficeCompactWidth(width);
  // Keeps the content near 1100 wide and centred on wide windows, with at least 20 on either side.
  // A width of 1500 gives margins of 200; a width of 1000 would give -50 and so gets 20.
  // showResults repeats this formula to know the room it has, so the two must change together.
  const int side = std::max(20, (width - 1100) / 2);
  set_margin_top(20);
  set_margin_bottom(20);
  set_margin_start(side);
  set_margin_end(side);
  pack_start(*Gtk::make_managed<CachedBanner>(language, zone, cached.cachedAt), Gtk::PACK_SHRINK);

  struct Total {
    const char* name;
    const char* key;
    double amount;
    bool emphasis;
  };
  // The overall total is taken as loaded, not added up here from the other two.
  std::vector<Total> totals{{"valuation-total-parts", "offValParts", valuation.partsTotal, false},
                            {"valuation-total-materials", "offValMaterials", valuation.materialsTotal, false},
                            {"valuation-total-all", "offValAll", valuation.overallTotal, true}};
  // On a compact window the cards are stacked, and reversing puts the emphasised overall total on
  // top, followed by the materials and then the parts.
  if (compact) std::reverse(totals.begin(), totals.end());
  auto& cards = *Gtk::make_managed<Gtk::Box>(compact ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, 12);
  cards.set_name("valuation-totals");
  for (const Total& total : totals)
    cards.pack_start(totalCard(total.name, tr(total.key, language), total.amount, total.emphasis, compact),
                     compact ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  cards.set_margin_top(8);
  pack_start(cards, Gtk::PACK_SHRINK);

  search.set_name("valuation-search");
  search.set_placeholder_text(tr("offSearch", language));
  search.set_icon_from_icon_name("edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search.set_margin_top(16);
  // The field belongs to the caller and may still sit in an earlier page. GTK refuses to pack a
  // widget that has a parent, so it is taken out there first; its text goes with it.
  if (auto* parent = search.get_parent()) parent->remove(search);
  pack_start(search, Gtk::PACK_SHRINK);

  pack_start(results_, Gtk::PACK_SHRINK);
  // Starts from the text already in the field, so a page built again after a refresh or a new
  // width opens with the same filter.
  showResults(search.get_text().raw());
  show_all();
}

// Builds a whole new box for the given text and hands it to the results slot at the end. The
// totals and the search field lie outside that slot, so typing leaves them in place.
void ValuationBody::showResults(const std::string& query) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  const StockValuation& valuation = cached_.data;
  const std::string& language = language_;
  const bool compact = isOfficeCompactWidth(width_);
  const int side = std::max(20, (width_ - 1100) / 2);
  box.pack_start(*Gtk::make_managed<SectionTitle>(tr("offValByCategory", language)), Gtk::PACK_SHRINK);
  const std::vector<CategoryValue> categories = shownCategories(valuation, language, query);
  if (categories.empty()) {
    auto& none = text(tr("offNone", language), "color: #6B7280;");
    none.set_name("valuation-categories-none");
    box.pack_start(none, Gtk::PACK_SHRINK);
  } else {
    auto& grid = *Gtk::make_managed<Gtk::Grid>();
    grid.set_name("valuation-categories");
    grid.set_row_spacing(8);
    grid.set_column_spacing(12);
    // The room left between the margins, which decides the bar layout. It is a finer test than the
    // compact one, which governs the materials.
    const int barsWidth = width_ - 2 * side;
    const bool oneLine = barsWidth >= kBarsOneLineFrom;
    // Two counters are needed: `row` is the grid line and moves by two per category in the
    // two-line layout, while `index` numbers the bars by one in both. As the index runs over the
    // filtered list, "valuation-bar-0" is the first category shown, not a fixed one.
    int row = 0;
    int index = 0;
    for (const CategoryValue& category : categories) {
      auto& label = text(categoryLabel(language, category.category));
      // Long names wrap onto a second line and are then cut with an ellipsis, so one name cannot
      // stretch its row without end.
      label.set_lines(2);
      label.set_line_wrap(true);
      label.set_ellipsize(Pango::ELLIPSIZE_END);
      auto& amount = text(supply::formatDzd(category.value), "font-weight: 700;", 1);
      // Measured against the total of the whole valuation, not of the filtered rows, so a bar
      // keeps its length while the user searches.
      auto& fill = bar("valuation-bar-" + std::to_string(index++), categoryFill(category.value, valuation.partsTotal));
      if (oneLine) {
        label.set_size_request(160, -1);
        label.set_max_width_chars(18);
        amount.set_size_request(170, -1);
        fill.set_hexpand(true);
        grid.attach(label, 0, row);
        grid.attach(fill, 1, row);
        grid.attach(amount, 2, row);
        ++row;
      } else {
        // Too narrow for three columns: label and amount share the first grid line and the bar
        // takes the next one, both in column 0.
        auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        line.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
        line.pack_start(amount, Gtk::PACK_SHRINK);
        line.set_hexpand(true);
        fill.set_hexpand(true);
        grid.attach(line, 0, row++);
        grid.attach(fill, 0, row++);
      }
    }
    box.pack_start(grid, Gtk::PACK_SHRINK);
  }

  box.pack_start(*Gtk::make_managed<SectionTitle>(tr("offValMaterials", language)), Gtk::PACK_SHRINK);
  const std::vector<ValuationMaterial> materials = shownMaterials(valuation, query);
  // Shared by the cards and the table so both write a level alike; the space is left out when the
  // unit has no label.
  const auto level = [&language](const ValuationMaterial& m) {
    const std::string unit = supply::supUnitLabel(language, m.unit);
    return supply::formatQty(m.level) + (unit.empty() ? "" : " " + unit);
  };
  if (materials.empty()) {
    auto& none = text(tr("offNone", language), "color: #6B7280;");
    none.set_name("valuation-materials-none");
    box.pack_start(none, Gtk::PACK_SHRINK);
  } else if (compact) {
    auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    list.set_name("valuation-materials");
    for (const ValuationMaterial& m : materials) {
      std::vector<OfficeRowCard::Fact> facts;
      facts.emplace_back(tr("supQuantity", language), &text(level(m)));
      // A card simply drops the fact when there is no average cost; the table has to fill its cell
      // and writes a dash.
      if (m.averageUnitCost) {
        auto& cost = text(supply::formatDzd(*m.averageUnitCost));
        cost.set_name("valuation-cell-" + m.id + "-cost");
        facts.emplace_back(tr("supAvgCost", language), &cost);
      }
      facts.emplace_back(tr("supStockValue", language), &text(supply::formatDzd(m.value)));
      auto& card = *Gtk::make_managed<OfficeRowCard>(m.name, facts);
      card.set_name("valuation-material-" + m.id);
      list.pack_start(card, Gtk::PACK_SHRINK);
    }
    box.pack_start(list, Gtk::PACK_SHRINK);
  } else {
    auto& grid = *Gtk::make_managed<Gtk::Grid>();
    grid.set_name("valuation-materials");
    grid.set_column_spacing(24);
    grid.set_row_spacing(8);
    const char* headers[] = {"offName", "offValLevel", "supAvgCost", "supStockValue"};
    // The first header starts at the left like the names; the other three are right-aligned to
    // stand over their figures.
    for (int c = 0; c < 4; ++c) grid.attach(text(tr(headers[c], language), "font-weight: 700; color: #6B7280;", c ? 1 : 0), c, 0);
    int row = 1;
    for (const ValuationMaterial& m : materials) {
      auto& name = text(m.name);
      name.set_name("valuation-material-" + m.id);
      name.set_hexpand(true);
      grid.attach(name, 0, row);
      const std::string cell = "valuation-cell-" + m.id + "-";
      auto& levelCell = text(level(m), {}, 1);
      levelCell.set_name(cell + "level");
      grid.attach(levelCell, 1, row);
      auto& cost = text(m.averageUnitCost ? supply::formatDzd(*m.averageUnitCost) : kNone, {}, 1);
      cost.set_name(cell + "cost");
      grid.attach(cost, 2, row);
      auto& value = text(supply::formatDzd(m.value), "font-weight: 600;", 1);
      value.set_name(cell + "value");
      grid.attach(value, 3, row);
      ++row;
    }
    auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
    // The table may scroll sideways when its columns do not fit, but never up and down: it takes
    // its full height and leaves vertical scrolling to the page around it.
    scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
    scroll.set_propagate_natural_height(true);
    scroll.add(grid);
    box.pack_start(scroll, Gtk::PACK_SHRINK);
  }
  auto& note = *Gtk::make_managed<OfficeNote>(tr(compact ? "offValuationPlain" : "offValuationNote", language));
  note.set_margin_top(16);
  box.pack_start(note, Gtk::PACK_SHRINK);
  results_.display(box, false);
}

}  // namespace app::office
