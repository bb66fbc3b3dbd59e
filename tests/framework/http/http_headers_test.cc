/*
 * Pins down fw::HttpHeaders as an ordered list of name and value pairs whose names match without
 * regard to case. The tests compare entries() as a whole, so the order and the stored spelling of
 * the names are checked along with the values.
 */
#include <gtest/gtest.h>

#include "http/http_headers.h"

namespace {

using Entries = std::vector<fw::HttpHeaders::Entry>;

TEST(HttpHeaders, SetReplacesInPlaceWithoutRegardToCase) {
  fw::HttpHeaders h{{"Content-Type", "application/json"}, {"X-Client-App", "operations"}, {"X-Other", "1"}};
  h.set("x-client-app", "other");
  EXPECT_EQ(h.entries(), (Entries{{"Content-Type", "application/json"}, {"X-Client-App", "other"}, {"X-Other", "1"}}));
  h.set("Authorization", "Bearer t");
  EXPECT_EQ(h.entries().back(), (fw::HttpHeaders::Entry{"Authorization", "Bearer t"}));
}

TEST(HttpHeaders, SetDropsLaterDuplicatesAndAddKeepsThem) {
  fw::HttpHeaders h;
  h.add("Accept", "a");
  h.add("X", "1");
  h.add("accept", "b");
  EXPECT_EQ(h.size(), 3u);
  EXPECT_EQ(h.get("ACCEPT"), "a");
  // set overwrites the first match in its place and erases the later ones: Accept=a, X=1, accept=b
  // becomes Accept=c, X=1.
  h.set("Accept", "c");
  EXPECT_EQ(h.entries(), (Entries{{"Accept", "c"}, {"X", "1"}}));
}

TEST(HttpHeaders, RemoveAndLookup) {
  fw::HttpHeaders h{{"A", "1"}, {"b", "2"}, {"a", "3"}};
  EXPECT_TRUE(h.contains("B"));
  h.remove("a");
  EXPECT_EQ(h.entries(), (Entries{{"b", "2"}}));
  EXPECT_EQ(h.get("A"), std::nullopt);
  EXPECT_FALSE(fw::sameHeaderName("Accept", "Accept-Language"));
  EXPECT_TRUE(fw::sameHeaderName("content-TYPE", "Content-Type"));
}

}  // namespace
