/*
 * Builds app::RecordColumns for a two-member struct from a text description, checking which
 * descriptions are refused and how a record is written as text and as JSON.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/local/record_columns.h"

namespace {

struct Pair {
  std::int64_t seq = 0;
  std::string rowId;
};

TEST(RecordColumnsTest, ADescriptionMustNameOneColumnForEachMember) {
  struct Case {
    const char* description;
    bool accepted;
  };
  // Two members need exactly two names, so one or three are refused. Extra spaces do no harm, but
  // both brackets are required.
  const Case cases[] = {
      {"Pair(seq row_id)", true},    {"Pair( seq  row_id )", true}, {"Pair(seq)", false},
      {"Pair(seq row_id x)", false}, {"Pair seq row_id", false},    {"Pair(seq row_id", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // Delays the construction so that its exception is thrown inside the EXPECT macros.
    const auto build = [&] { return app::RecordColumns<Pair>(c.description, &Pair::seq, &Pair::rowId); };
    if (c.accepted)
      EXPECT_NO_THROW(build());
    else
      EXPECT_THROW(build(), std::logic_error);
  }
}

TEST(RecordColumnsTest, TextAndJsonNameColumnsInLowerCamelCase) {
  const app::RecordColumns<Pair> columns("Pair(seq row_id)", &Pair::seq, &Pair::rowId);
  const Pair pair{7, "r-1"};
  EXPECT_EQ(columns.toString(pair), "Pair(seq: 7, rowId: r-1)");
  EXPECT_EQ(columns.toJson(pair).dump(), R"({"seq":7,"rowId":"r-1"})");
}

}  // namespace
