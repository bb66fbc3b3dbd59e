/*
 * Checks the two percent-encoding rules side by side, the query string built from pairs, and the
 * encoding of an id as one path segment. Each table is a parameterized suite: the fixture carries
 * one row, the TEST_P body reads it through GetParam, and INSTANTIATE_TEST_SUITE_P supplies the
 * rows. Ids that pathSegment refuses have a suite of their own, since they end in an exception
 * instead of a text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "http/url_encoding.h"

namespace {

// name becomes the suffix of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct EncodeCase {
  const char* name;
  const char* input;
  const char* query;    // encodeQueryComponent
  const char* segment;  // encodePathSegment
};

class EncodingTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodingTable, QueryUsesFormEncodingAndPathsPercentEncoding) {
  EXPECT_EQ(fw::encodeQueryComponent(GetParam().input), GetParam().query);
  EXPECT_EQ(fw::encodePathSegment(GetParam().input), GetParam().segment);
}

// The two rules part on three inputs: a space is + in a query but %20 in a path, ~ is escaped only
// in a query and * only in a path. Text outside ASCII is escaped byte by byte in UTF-8, so U+00E9
// gives %C3%A9.
INSTANTIATE_TEST_SUITE_P(
    Inputs, EncodingTable,
    ::testing::Values(EncodeCase{"plain", "abcXYZ019", "abcXYZ019", "abcXYZ019"},
                      EncodeCase{"space", "a b", "a+b", "a%20b"}, EncodeCase{"slash", "a/b", "a%2Fb", "a%2Fb"},
                      EncodeCase{"ampersandEquals", "x&y=z", "x%26y%3Dz", "x%26y%3Dz"},
                      EncodeCase{"plusSign", "1+1", "1%2B1", "1%2B1"},
                      EncodeCase{"percentSign", "100%", "100%25", "100%25"},
                      EncodeCase{"questionHash", "?#", "%3F%23", "%3F%23"},
                      EncodeCase{"tilde", "~x", "%7Ex", "~x"}, EncodeCase{"star", "*", "*", "%2A"},
                      EncodeCase{"unreservedMarks", "-._", "-._", "-._"},
                      EncodeCase{"arabic", "\u0645", "%D9%85", "%D9%85"},
                      EncodeCase{"accented", "\u00e9", "%C3%A9", "%C3%A9"},
                      EncodeCase{"controlByte", "\n", "%0A", "%0A"}, EncodeCase{"empty", "", "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EncodeQuery, JoinsPairsInOrderAndRepeatsNames) {
  EXPECT_EQ(fw::encodeQuery({{"q", "a b"}, {"orgId", "o/1"}, {"id", "1"}, {"id", "2"}}),
            "q=a+b&orgId=o%2F1&id=1&id=2");
  EXPECT_EQ(fw::encodeQuery({}), "");
  EXPECT_EQ(fw::encodeQuery({{"empty", ""}}), "empty=");
}

struct SegmentCase {
  const char* id;
  const char* segment;
};

class PathSegmentTable : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(PathSegmentTable, EncodesTheIdAsOneSegment) { EXPECT_EQ(fw::pathSegment(GetParam().id), GetParam().segment); }

// The percent sign of an id is escaped too: %2F becomes %252F, so decoding once gives the id back.
// Dots are refused only when one or two of them are the whole id.
INSTANTIATE_TEST_SUITE_P(Ids, PathSegmentTable,
                         ::testing::Values(SegmentCase{"veh-42", "veh-42"}, SegmentCase{"a b", "a%20b"},
                                           SegmentCase{"../etc", "..%2Fetc"}, SegmentCase{"a/b", "a%2Fb"},
                                           SegmentCase{"...", "..."}, SegmentCase{".x", ".x"},
                                           SegmentCase{" ", "%20"}, SegmentCase{"%2F", "%252F"},
                                           SegmentCase{"0b6b0e8a-8a4e", "0b6b0e8a-8a4e"}));

class PathSegmentRefusal : public ::testing::TestWithParam<const char*> {};

TEST_P(PathSegmentRefusal, RefusesWithAClearMessage) {
  try {
    (void)fw::pathSegment(GetParam());
    FAIL() << "accepted \"" << GetParam() << "\"";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("id in a request path"), std::string::npos) << e.what();
  }
}

// An empty id would leave an empty segment, and . or .. would be resolved as a step in the path,
// so the request would go to another resource.
INSTANTIATE_TEST_SUITE_P(Ids, PathSegmentRefusal, ::testing::Values("", ".", ".."));

}  // namespace
