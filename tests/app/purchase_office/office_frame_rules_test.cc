// The rules of the office list frame over the receipts configuration: the search and the
// exact filters, the steps of Alt+↑/↓, and the options of a filter built from the rows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/office/office_list_frame.h"
#include "data/supply/goods_receipt.h"
#include "features/purchase_office/receipts_screen.h"
#include "json/json.h"

namespace {

using app::office::OfficeListRow;
using fw::Json;

std::vector<OfficeListRow> receiptRows() {
  const Json rows = Json::parse(R"([
    {"id": "g1", "number": "BR-ABC-1", "status": "accepted", "orderNumber": "BC-7", "supplierName": "Atlas Pièces"},
    {"id": "g2", "number": "BR-2", "supplierName": "ÉLECTRO Sud", "deliveryNoteRef": "BL 8812"},
    {"id": "g3", "number": "", "status": "rejected", "order": {"number": "BC-abc"}},
    {"id": "g4", "number": "BR-4", "status": "pending_check", "supplier": {"name": "Chimie du Béton"}}
  ])");
  std::vector<OfficeListRow> list;
  for (const Json& row : rows)
    list.push_back(app::office::receiptListRow(app::supply::GoodsReceipt::fromJson(row), "Africa/Algiers", "en"));
  return list;
}

std::vector<std::string> idsOf(const std::vector<const OfficeListRow*>& rows) {
  std::vector<std::string> ids;
  for (const OfficeListRow* row : rows) ids.push_back(row->id);
  return ids;
}

using Ids = std::vector<std::string>;

TEST(OfficeListRules, ReceiptsSearchAndStatus) {
  const auto rows = receiptRows();
  const struct {
    std::string search;
    std::string status;
    Ids kept;
  } cases[] = {
      {"", "", {"g1", "g2", "g3", "g4"}},
      {"   ", "", {"g1", "g2", "g3", "g4"}},          // blanks only match everything
      {"ABC", "", {"g1", "g3"}},                      // number and the order's number
      {"abc", "", {"g1", "g3"}},                      // either case
      {"  bl 8812 ", "", {"g2"}},                     // the delivery note, though not shown in the row
      {"électro", "", {"g2"}},                        // Unicode lower-casing on both sides
      {"electro", "", {}},                            // no accent folding
      {"béton", "", {"g4"}},                          // the supplier object's name
      {"", "pending_check", {"g2", "g4"}},            // a receipt without status waits for its check
      {"", "rejected", {"g3"}},
      {"br", "pending_check", {"g2", "g4"}},          // both at once, load order kept
      {"zzz", "", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(idsOf(app::office::officeFilterRows(rows, c.search, {{"status", c.status}})), c.kept)
        << "'" << c.search << "' / '" << c.status << "'";
}

TEST(OfficeListRules, Steps) {
  const Ids ids{"a", "b", "c"};
  const struct {
    Ids ids;
    std::optional<std::string> selected;
    int delta;
    std::optional<std::string> next;
  } cases[] = {
      {ids, std::nullopt, +1, "a"},  // nothing selected: both keys take the first row
      {ids, std::nullopt, -1, "a"},
      {ids, "a", -1, "a"},           // at either end the selection stays
      {ids, "c", +1, "c"},
      {ids, "a", +1, "b"},
      {ids, "c", -1, "b"},
      {ids, "gone", +1, "a"},        // selected but filtered out: starts again at the first
      {ids, "gone", -1, "a"},
      {{}, std::nullopt, +1, std::nullopt},  // nothing on an empty list
      {{}, "a", -1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::office::officeStep(c.ids, c.selected, c.delta), c.next)
        << c.selected.value_or("none") << " " << c.delta;
}

OfficeListRow supplierRow(const std::string& id, const std::string& supplierId, const std::string& name) {
  OfficeListRow row;
  row.id = id;
  row.values["supplierId"] = supplierId;
  row.labels["supplierId"] = name;
  return row;
}

using Options = std::vector<std::pair<std::string, std::string>>;

TEST(OfficeListRules, OptionsFromTheRowsKeepTheChosenOne) {
  std::map<std::string, std::string> known;
  const std::vector<OfficeListRow> first{supplierRow("o1", "s2", "Béton Sud"), supplierRow("o2", "s1", "Atlas"),
                                         supplierRow("o3", "", "Nobody"), supplierRow("o4", "s2", "Béton Sud SARL"),
                                         supplierRow("o5", "s3", "")};
  // first appearance orders them, a later row relabels, an empty id is no option, no name is "—"
  EXPECT_EQ(app::office::officeRowOptions(first, "supplierId", "All suppliers", "", known),
            (Options{{"", "All suppliers"}, {"s2", "Béton Sud SARL"}, {"s1", "Atlas"}, {"s3", "—"}}));
  // a refresh without the chosen supplier keeps it, under its last name, so that the
  // drop-down shows what still filters
  const std::vector<OfficeListRow> later{supplierRow("o2", "s1", "Atlas")};
  EXPECT_EQ(app::office::officeRowOptions(later, "supplierId", "All suppliers", "s2", known),
            (Options{{"", "All suppliers"}, {"s1", "Atlas"}, {"s2", "Béton Sud SARL"}}));
  std::map<std::string, std::string> none;
  EXPECT_EQ(app::office::officeRowOptions(later, "supplierId", "All suppliers", "s9", none),
            (Options{{"", "All suppliers"}, {"s1", "Atlas"}, {"s9", "—"}}));
  // the rows under that filter are none, not all of them
  EXPECT_TRUE(app::office::officeFilterRows(later, "", {{"supplierId", "s2"}}).empty());
}

}  // namespace
