// The fleet paper values without a window: the draft's checks and body, the list query,
// the lenient readers, the expiry under two time zones, the owner line and the local page.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "data/documents/document_draft.h"
#include "data/documents/document_kinds.h"
#include "data/documents/document_labels.h"
#include "data/documents/document_page.h"
#include "data/documents/document_photo_proposal.h"
#include "data/documents/document_query.h"
#include "data/documents/fleet_document.h"
#include "data/documents/local_fleet_document_repository.h"
#include "support/zone_guard.h"

namespace {

using fw::Json;

// Pins down the plain values behind the paper screens: which drafts are accepted, the exact text
// they send, and how loosely answers are read back. Most tests run a table of inputs against one
// function, and validDraft() supplies a draft that passes so that a case alters only what it is
// about. Body and query tests compare whole strings, so the order of members is part of what they
// check. The expiry test sets its own clock and time zone, which keeps it independent of the
// machine.
app::DocumentDraft validDraft() {
  app::DocumentDraft draft;
  draft.orgId = "o1";
  draft.entityType = "vehicle";
  draft.entityId = "v1";
  draft.documentType = "insurance";
  draft.storageKey = "DOSSIER-1";
  return draft;
}

// Repeats a whole UTF-8 piece, not a byte. Sixty-four Arabic letters of two bytes each make 128
// bytes, which lets the cases below show that limits count characters.
std::string repeated(const char* piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

// Checks run in a fixed order and the first failure is reported, so a draft with two faults names
// only one field: owner type before kind, and id before number.
TEST(DocumentDraft, TheFirstFailingCheckNamesItsField) {
  struct Case {
    const char* name;
    std::function<void(app::DocumentDraft&)> change;
    std::optional<std::string> error;
  };
  // Limits are tested on both sides: 64 and 65 for the id, 500 and 501 for the reference, 80 and
  // 81 for the number. The padded id of 64 letters passes, so blanks around it are trimmed before
  // counting.
  const std::vector<Case> cases = {
      {"a valid draft", [](auto&) {}, std::nullopt},
      {"a mission cannot be a new owner", [](auto& d) { d.entityType = "mission"; }, "entityType"},
      {"the owner wins over the kind", [](auto& d) { d.entityType = "x"; d.documentType = "passport"; }, "entityType"},
      {"a kind outside the eighteen", [](auto& d) { d.documentType = "Insurance"; }, "documentType"},
      {"an id of 64 characters", [](auto& d) { d.entityId = " " + repeated("a", 64) + " "; }, std::nullopt},
      {"an id of 64 characters, Arabic", [](auto& d) { d.entityId = repeated("ب", 64); }, std::nullopt},
      {"an id of 65 characters", [](auto& d) { d.entityId = repeated("a", 65); }, "entityId"},
      {"an id of blanks", [](auto& d) { d.entityId = "   "; }, "entityId"},
      {"a reference of 500 characters", [](auto& d) { d.storageKey = repeated("é", 500); }, std::nullopt},
      {"a reference of 501 characters", [](auto& d) { d.storageKey = repeated("k", 501); }, "storageKey"},
      {"no reference without a file", [](auto& d) { d.storageKey = "  "; }, "storageKey"},
      {"no reference with a file", [](auto& d) { d.storageKey = ""; d.withFile = true; }, std::nullopt},
      {"a number of 80 characters", [](auto& d) { d.documentNumber = repeated("9", 80); }, std::nullopt},
      {"a number of 81 characters", [](auto& d) { d.documentNumber = repeated("9", 81); }, "documentNumber"},
      {"a number of blanks", [](auto& d) { d.documentNumber = "   "; }, std::nullopt},
      {"the id before the number", [](auto& d) { d.entityId = ""; d.documentNumber = repeated("9", 81); }, "entityId"},
  };
  for (const Case& c : cases) {
    // A fresh draft for each case, so one change cannot leak into the next.
    app::DocumentDraft draft = validDraft();
    c.change(draft);
    EXPECT_EQ(draft.validationError(), c.error) << c.name;
  }
}

TEST(DocumentDraft, BodyKeepsItsOrderTrimsAndLeavesOutWhatIsBlank) {
  app::DocumentDraft draft = validDraft();
  draft.entityId = " v1 ";
  draft.storageKey = " DOSSIER-1 ";
  draft.documentNumber = "  ";
  draft.expiresAt = " 2026-03-31T00:00:00.000Z ";
  EXPECT_EQ(draft.toJson().dump(),
            R"({"orgId":"o1","entityType":"vehicle","entityId":"v1","documentType":"insurance","storageKey":"DOSSIER-1","expiresAt":"2026-03-31T00:00:00.000Z"})");
  // The stored reference is still set on the draft, but a draft with a file leaves it out of the
  // body.
  draft.withFile = true;
  draft.documentNumber = " AB-1 ";
  EXPECT_EQ(draft.toJson().dump(),
            R"({"orgId":"o1","entityType":"vehicle","entityId":"v1","documentType":"insurance","documentNumber":"AB-1","expiresAt":"2026-03-31T00:00:00.000Z"})");
  // The two drafts differ only in withFile. As equality ignores that flag, the hash has to ignore
  // it too, or equal drafts could land in different buckets of a hashed container.
  app::DocumentDraft other = draft;
  other.withFile = false;
  EXPECT_EQ(draft, other) << "the file takes no part in equality";
  EXPECT_EQ(std::hash<app::DocumentDraft>()(draft), std::hash<app::DocumentDraft>()(other));
  other.documentNumber = "AB-2";
  EXPECT_NE(draft, other);
}

TEST(DocumentQuery, QueryOrderPageAndLimit) {
  // Joins the pairs in iteration order without sorting or escaping, so the comparisons below also
  // fix the order of the parameters.
  const auto text = [](const fw::QueryParameters& query) {
    std::string out;
    for (const auto& [k, v] : query) out += (out.empty() ? "" : "&") + k + "=" + v;
    return out;
  };
  app::DocumentQuery query;
  EXPECT_EQ(text(query.toQuery("o1")), "orgId=o1&limit=200");
  // Assigned in a different order from the expected text: the output order comes from toQuery, not
  // from the caller. The empty entityType is left out just like an unset one.
  query.page = 2;
  query.documentType = "vignette";
  query.entityType = "";
  query.entityId = "v7";
  EXPECT_EQ(text(query.toQuery("o1")), "orgId=o1&limit=200&page=2&entityId=v7&documentType=vignette");
  // The organisation and the query together identify a request; a different page alone makes it
  // another one.
  app::DocumentRequest a{"o1", query}, b{"o1", query};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<app::DocumentRequest>()(a), std::hash<app::DocumentRequest>()(b));
  b.query.page = 3;
  EXPECT_NE(a, b);
}

TEST(FleetDocument, ReadsMissingAndMistypedMembersLeniently) {
  struct Case {
    const char* json;
    app::FleetDocument expected;
  };
  // An array reads like an empty object, and a missing type or kind becomes "other". Numbers are
  // accepted as ids, so 12 becomes "12", but a numeric documentNumber is dropped. An empty expiry
  // and a createdAt of false both count as absent.
  const std::vector<Case> cases = {
      {"{}", {"", "other", "", "other", std::nullopt, std::nullopt, "", std::nullopt}},
      {"[1,2]", {"", "other", "", "other", std::nullopt, std::nullopt, "", std::nullopt}},
      {R"({"id":12,"entityType":"vehicle","entityId":7,"documentType":"vignette","documentNumber":99,
           "expiresAt":"","storageKey":"fleet/a.jpg","createdAt":false})",
       {"12", "vehicle", "7", "vignette", std::nullopt, std::nullopt, "fleet/a.jpg", std::nullopt}},
      {R"({"id":"d1","documentNumber":"N-1","expiresAt":"2025-06-30","createdAt":"2025-01-01T00:00:00Z"})",
       {"d1", "other", "", "other", "N-1", "2025-06-30", "", "2025-01-01T00:00:00Z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FleetDocument::fromJson(Json::parse(c.json)), c.expected) << c.json;

  // The same paper is given three sorts of reference: a stored file's path, a web address that can
  // be opened as it is, and a typed reference that is neither.
  app::FleetDocument stored{"d", "vehicle", "v", "insurance", {}, {}, "fleet/o/1.jpg", {}};
  EXPECT_TRUE(stored.isStoredFile());
  EXPECT_EQ(stored.storageUrl(), std::nullopt);
  stored.storageKey = "https://example.org/a.pdf";
  EXPECT_FALSE(stored.isStoredFile());
  EXPECT_EQ(stored.storageUrl(), std::optional<std::string>("https://example.org/a.pdf"));
  stored.storageKey = "DOSSIER-7";
  EXPECT_FALSE(stored.isStoredFile());
  EXPECT_EQ(stored.storageUrl(), std::nullopt);
}

TEST(DocumentPage, AndProposalReadWhatIsThere) {
  EXPECT_EQ(app::DocumentPage::fromJson(Json::parse("{}")), (app::DocumentPage{"", "extra", 1}));
  // A fractional position is cut, not rounded: 2.9 gives 2. A position sent as text, as in the
  // next case, is not parsed and falls back to 1, and a side that is not text falls back to
  // "extra".
  EXPECT_EQ(app::DocumentPage::fromJson(Json::parse(R"({"id":5,"side":"back","position":2.9})")),
            (app::DocumentPage{"5", "back", 2}));
  EXPECT_EQ(app::DocumentPage::fromJson(Json::parse(R"({"side":3,"position":"2"})")),
            (app::DocumentPage{"", "extra", 1}));

  // A number made only of blanks counts as not read, so the proposal equals an empty one.
  EXPECT_EQ(app::DocumentPhotoProposal::fromJson(Json::parse(R"({"proposal":{"documentNumber":"   "}})")),
            app::DocumentPhotoProposal{});
  // Without a proposal object the answer's own members are read, and the kind is trimmed.
  EXPECT_EQ(app::DocumentPhotoProposal::fromJson(Json::parse(R"({"documentType":" insurance ","status":"read"})")),
            (app::DocumentPhotoProposal{"insurance", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(app::DocumentPhotoProposal::fromJson(
                Json::parse(R"({"documentType":"other","proposal":{"documentNumber":"X-1","expiresAt":7}})")),
            (app::DocumentPhotoProposal{std::nullopt, "X-1", std::nullopt, std::nullopt}))
      << "the proposal object wins over the answer's own members";
}

// The expiry is the start of the named day in the local zone, so one fixed instant can be past it
// in one place and before it in another.
TEST(FleetDocument, ADateAloneExpiresAtLocalMidnight) {
  // 29 June 2025 23:30 UTC is already 30 June in Algiers (UTC+1) but not in New York.
  const auto at = std::chrono::sys_days(std::chrono::year{2025} / 6 / 29) + std::chrono::hours(23) +
                  std::chrono::minutes(30);
  const std::chrono::system_clock::time_point now(at);
  app::FleetDocument paper;
  paper.expiresAt = "2025-06-30";
  {
    // At that instant Algiers shows 00:30 on 30 June, half an hour past the expiry. The guard
    // lives only for this block, so the two zones never overlap.
    testsupport::ZoneGuard zone("Africa/Algiers");
    EXPECT_TRUE(paper.isExpired(now));
  }
  {
    // New York is at UTC-4 in June, so it is 19:30 on 29 June and the paper has hours left.
    testsupport::ZoneGuard zone("America/New_York");
    EXPECT_FALSE(paper.isExpired(now));
    // 22:00 UTC is an hour and a half before the chosen instant, whatever the local zone is.
    paper.expiresAt = "2025-06-29T22:00:00Z";
    EXPECT_TRUE(paper.isExpired(now)) << "a time with its zone does not follow the desktop";
    // Text that cannot be read as a date counts as not expired.
    paper.expiresAt = "not a date";
    EXPECT_FALSE(paper.isExpired(now));
  }
}

TEST(DocumentLabels, TheOwnerLineAndTheKinds) {
  app::FleetDocument vehicle{"d", "vehicle", "3f2b8c1e-9a4d-4e5f-8b6a-1c2d3e4f5a6b", "insurance", {}, {}, "", {}};
  EXPECT_EQ(app::documentTargetTextOf("en", vehicle, ""), "Vehicle") << "an opaque id alone says nothing";
  EXPECT_EQ(app::documentTargetTextOf("en", vehicle, "Malaxeur 3"), "Vehicle • Malaxeur 3");
  // Forty characters are still shown in full, so it is the form of the id above, not its length
  // alone, that hides it.
  app::FleetDocument other{"d", "other", std::string(40, 'R'), "other", {}, {}, "", {}};
  EXPECT_EQ(app::documentTargetTextOf("en", other, ""), "Other • " + std::string(40, 'R'));
  app::FleetDocument shortId{"d", "driver", "DOSSIER-12", "license", {}, {}, "", {}};
  EXPECT_EQ(app::documentTargetTextOf("fr", shortId, ""), "Chauffeur • DOSSIER-12");
  app::FleetDocument noOwner{"d", "vehicle", " ", "insurance", {}, {}, "", {}};
  EXPECT_EQ(app::documentTargetTextOf("fr", noOwner, ""), "Véhicule") << "no mark before a missing name";

  EXPECT_EQ(app::documentKinds().size(), 18u);
  EXPECT_EQ(app::documentKinds().front(), "insurance");
  EXPECT_EQ(app::documentKinds().back(), "other");
  // An unknown kind is returned as it came, so the label looks right here although no kind
  // matched; the next check shows there is no key.
  EXPECT_EQ(app::documentKindLabel("en", "Insurance"), "Insurance") << "no key matches another letter case";
  EXPECT_EQ(app::documentKindKey("Insurance"), std::nullopt);
  EXPECT_EQ(app::documentKindLabel("fr", "cin_gerant"), "CIN du gérant");
  EXPECT_EQ(app::documentEntityLabel("en", "work_order"), "Work order");
  // An unknown owner type is shown as its raw text.
  EXPECT_EQ(app::documentEntityLabel("en", "boat"), "boat");
  for (const char* kind : {"registration", "license", "cin_gerant"}) EXPECT_TRUE(app::documentIsTwoSided(kind));
  EXPECT_FALSE(app::documentIsTwoSided("insurance"));
}

TEST(LocalFleetDocuments, ThePageOfHeldRowsAndTheCreationTime) {
  std::vector<Json> rows;
  // Rows are one second apart, so a higher number means newer: d0 is at 00:00:00 and d449 at
  // 00:07:29.
  for (int i = 0; i < 450; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "2026-01-01T00:%02d:%02d.000Z", i / 60, i % 60);
    rows.push_back({{"id", "d" + std::to_string(i)}, {"entityType", "vehicle"}, {"entityId", "v1"},
                    {"documentType", "insurance"}, {"createdAt", at}});
  }
  // Belongs to another vehicle and must be filtered out before paging; otherwise the last page
  // would hold 52 rows.
  rows.push_back({{"id", "other"}, {"entityType", "vehicle"}, {"entityId", "v2"}, {"documentType", "insurance"}});
  rows.push_back({{"id", "undated"}, {"entityType", "vehicle"}, {"entityId", "v1"}, {"documentType", "insurance"}});
  app::DocumentQuery query;
  query.entityType = "vehicle";
  query.entityId = "v1";
  // Pages start at 1 and hold 200 rows. Page 1 is d449 to d250, so page 2 runs from d249 to d50.
  query.page = 2;
  const auto page = app::LocalFleetDocumentRepository::localPage(rows, query);
  ASSERT_EQ(page.size(), 200u);
  EXPECT_EQ(page.front().id, "d249") << "row 201, newest first";
  EXPECT_EQ(page.back().id, "d50") << "row 400";
  query.page = 3;
  const auto last = app::LocalFleetDocumentRepository::localPage(rows, query);
  // The 50 rows d49 to d0 plus the undated one.
  ASSERT_EQ(last.size(), 51u);
  EXPECT_EQ(last.back().id, "undated") << "a row without a time comes last";

  using namespace std::chrono;
  const sys_time<microseconds> exact = sys_days(year{2026} / 3 / 31) + hours(8) + minutes(5) + seconds(9) +
                                       milliseconds(120);
  // Whole milliseconds are written with three digits. With 345 microseconds more, the fraction
  // grows to six digits, .120345, so nothing is rounded away.
  EXPECT_EQ(app::LocalFleetDocumentRepository::createdAtText(exact), "2026-03-31T08:05:09.120Z");
  EXPECT_EQ(app::LocalFleetDocumentRepository::createdAtText(exact + microseconds(345)),
            "2026-03-31T08:05:09.120345Z");
}
