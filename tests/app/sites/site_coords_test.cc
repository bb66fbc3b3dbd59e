// Coordinates as typed into the site sheets: one number, or a pair pasted into either
// field; and the drafts' checks as the sheets report them.
#include <gtest/gtest.h>

#include "data/sites/site_drafts.h"
#include "features/sites/site_coords.h"

// Runs two tables, one of typed texts and one of draft fields, against the splitting, parsing and
// checking functions. splitPair decides whether a text holds two numbers and leaves both halves as
// strings, so they still have to go through parseSiteCoord. A draft's validationError gives a code
// or nothing, and siteValidationErrorKey turns that code into the key of a message.
TEST(SiteCoords, PairsSplitAndSingleNumbersParse) {
  using Pair = std::optional<std::pair<std::string, std::string>>;
  struct Case {
    std::string text;
    Pair pair;
    std::optional<double> single;
  };
  // A comma can part two numbers or mark decimals: "36, 3" with its space splits, and so does
  // "36.7538,3.0588", while "36,75" is the number 36.75 and "36.75,3" is neither.
  for (const Case& c : std::vector<Case>{
           {"36.7538; 3.0588", Pair({"36.7538", "3.0588"}), std::nullopt},
           {"36.7538, 3.0588", Pair({"36.7538", "3.0588"}), std::nullopt},
           {"36.7538,3.0588", Pair({"36.7538", "3.0588"}), std::nullopt},
           {" -36.75 ;-3 ", Pair({"-36.75", "-3"}), std::nullopt},
           {"36, 3", Pair({"36", "3"}), std::nullopt},
           {"36,75", std::nullopt, 36.75},
           {"36,7538", std::nullopt, 36.7538},
           {"36.75,3", std::nullopt, std::nullopt},
           {" -0.5 ", std::nullopt, -0.5},
           {"3.0588", std::nullopt, 3.0588},
           {"", std::nullopt, std::nullopt},
           {"   ", std::nullopt, std::nullopt},
           {"abc", std::nullopt, std::nullopt},
           {"36.7x", std::nullopt, std::nullopt},
       }) {
    EXPECT_EQ(app::splitPair(c.text), c.pair) << c.text;
    // Rows with a pair skip this check, so their nullopt in `single` says nothing about how the
    // whole text would parse.
    if (!c.pair) EXPECT_EQ(app::parseSiteCoord(c.text), c.single) << c.text;
  }
  // Each half of a split pair reads back as its number.
  const auto pair = app::splitPair("36.7538; 3.0588");
  ASSERT_TRUE(pair);
  EXPECT_EQ(app::parseSiteCoord(pair->first), 36.7538);
  EXPECT_EQ(app::parseSiteCoord(pair->second), 3.0588);
}

TEST(SiteCoords, DraftChecksGiveTheirMessages) {
  struct Case {
    std::string name, type;
    std::optional<double> lat, lng;
    std::string key;  // empty: accepted
  };
  // The limits themselves are accepted (90 with -180), 90.0001 is not, and a latitude without a
  // longitude is refused although a draft with neither passes.
  for (const Case& c : std::vector<Case>{
           {"Centrale", "concrete_plant", 36.7, std::nullopt, "sitesCoordsPairReq"},
           {"Centrale", "concrete_plant", 90, -180, ""},
           {"Centrale", "concrete_plant", -90, 180, ""},
           {"Centrale", "concrete_plant", 90.0001, 3, "sitesLatReq"},
           {"Centrale", "concrete_plant", 36, 180.5, "sitesLngReq"},
           {"   ", "depot", std::nullopt, std::nullopt, "sitesNameReq"},
           {"Centrale", "", std::nullopt, std::nullopt, "sitesTypeReq"},
           {"Centrale", "depot", std::nullopt, std::nullopt, ""},
       }) {
    app::CompanySiteDraft draft;
    draft.orgId = "o1";
    draft.name = c.name;
    draft.type = c.type;
    draft.latitude = c.lat;
    draft.longitude = c.lng;
    const auto error = draft.validationError();
    EXPECT_EQ(error ? app::siteValidationErrorKey(*error) : "", c.key) << c.name << "/" << c.type;
  }
  EXPECT_EQ(app::siteValidationErrorKey("server"), "sitesSaveFailed");
}
