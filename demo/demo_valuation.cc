/*
 * Answers the stock valuation request with one fixed JSON document. Registration builds the
 * category and material rows, sums each list into totals and hands the server the finished text,
 * so nothing is computed per request and no state is kept.
 */
#include "demo_valuation.h"

#include <nlohmann/json.hpp>

#include "demo_common.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using testsupport::LoopbackReply;

Json valuation() {
  const Json byCategory = Json::array({{{"category", "part"}, {"value", 1842500}},
                                       {{"category", "tyre"}, {"value", 964000}},
                                       {{"category", "lubricant"}, {"value", 318750}},
                                       {{"category", "consumable"}, {"value", 127300}},
                                       {{"category", "fuel"}, {"value", 2206000}}});
  // Each value is level times averageUnitCost, written by hand: 184.5 t at 14200 gives 2619900.
  // Change the three together, as nothing here recomputes it. The last row has no averageUnitCost
  // and a value of 0, so a reader of the rows must accept that key being absent.
  const Json materials = Json::array({{{"id", "pm-1"},
                                       {"name", "Ciment CPJ 42.5"},
                                       {"unit", "t"},
                                       {"level", 184.5},
                                       {"averageUnitCost", 14200},
                                       {"value", 2619900}},
                                      {{"id", "pm-2"},
                                       {"name", "Sable 0/4"},
                                       {"unit", "t"},
                                       {"level", 620},
                                       {"averageUnitCost", 1350},
                                       {"value", 837000}},
                                      {{"id", "pm-3"},
                                       {"name", "Gravier 8/15"},
                                       {"unit", "t"},
                                       {"level", 410},
                                       {"averageUnitCost", 1600},
                                       {"value", 656000}},
                                      {{"id", "pm-4"},
                                       {"name", "Adjuvant superplastifiant"},
                                       {"unit", "L"},
                                       {"level", 1200},
                                       {"averageUnitCost", 310},
                                       {"value", 372000}},
                                      {{"id", "pm-5"}, {"name", "Eau de gâchage"}, {"unit", "m3"}, {"level", 85}, {"value", 0}}});
  // The totals are summed from the rows so that they cannot drift from them: 5458550 here, fuel
  // included, and 4484900 for the materials, 9943450 together. Every row needs a numeric "value",
  // because operator[] on a const Json must not be given a missing key.
  double parts = 0;
  for (const Json& row : byCategory) parts += row["value"].get<double>();
  double plant = 0;
  for (const Json& row : materials) plant += row["value"].get<double>();
  return {{"totals", {{"parts", parts}, {"materials", plant}, {"all", parts + plant}}},
          {"byCategory", byCategory},
          {"materials", materials}};
}

}  // namespace

void addValuation(testsupport::LoopbackServer& server, const std::string& api) {
  // valuation() runs once, at this call; later requests get the same text.
  server.on("GET", api + "/stock/valuation", LoopbackReply::json(200, valuation().dump()));
}

}  // namespace demo
