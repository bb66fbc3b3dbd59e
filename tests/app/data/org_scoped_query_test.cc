/*
 * Runs a table of optional organisation ids and extra parameters through app::orgScopedQuery and
 * compares each result with the expected parameters, naming the case that differs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/orgs/org_scoped_query.h"

namespace {

struct ScopedQueryCase {
  const char* name;
  std::optional<std::string> orgId;
  fw::QueryParameters extra;
  fw::QueryParameters expected;
};

TEST(OrgScopedQuery, NamesTheOrganisationFirstAndLetsExtrasReplaceInPlace) {
  // An extra whose name is already present changes the value where it stands: org-1 with limit=20
  // and orgId=org-2 gives orgId=org-2, then limit=20. An empty id adds no orgId, just as an absent
  // one.
  const ScopedQueryCase cases[] = {
      {"no organisation, no extra", std::nullopt, {}, {}},
      {"an empty id names none", std::string(), {{"active", "all"}}, {{"active", "all"}}},
      {"the organisation alone", std::string("org-1"), {}, {{"orgId", "org-1"}}},
      {"extras follow in their order",
       std::string("org-1"),
       {{"status", "open"}, {"mine", "1"}},
       {{"orgId", "org-1"}, {"status", "open"}, {"mine", "1"}}},
      {"an extra orgId replaces the one in force",
       std::string("org-1"),
       {{"limit", "20"}, {"orgId", "org-2"}},
       {{"orgId", "org-2"}, {"limit", "20"}}},
      {"a repeated extra keeps its first place and its last value",
       std::nullopt,
       {{"q", "a"}, {"page", "1"}, {"q", "b"}},
       {{"q", "b"}, {"page", "1"}}},
  };
  for (const ScopedQueryCase& c : cases) EXPECT_EQ(app::orgScopedQuery(c.orgId, c.extra), c.expected) << c.name;
}

}  // namespace
