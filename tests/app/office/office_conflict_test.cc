// The 409 bodies of the office's server as conflicts, and the text of other failures.
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include "data/office/office_conflict.h"
#include "data/supply/supply_labels.h"

namespace {

using app::office::OfficeConflictKind;

// Wraps the failure as an exception_ptr because officeConflictOf and officeErrorText take one.
// Only status and body vary; the request is a fixed POST, so no expectation here may lean on it.
std::exception_ptr httpFailure(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::make("POST", "/x"), response));
}

// The bodies go in as parsed JSON, with no status involved; how the status counts is tested apart,
// through officeConflictOf.
TEST(OfficeConflict, BodiesAsConflicts) {
  struct Case {
    const char* body;
    OfficeConflictKind kind;
    std::optional<std::string> message;
    std::size_t matches;
    bool current;
  };
  // With both keys present "error" wins over "code", so the second row is a duplicate. " Similar "
  // comes out trimmed and a blank message counts as none. The bare 3 among the matches is skipped,
  // which leaves one. An empty "current" object counts as absent. An unknown word, a bare string
  // and an array all give the kind other instead of throwing.
  const std::vector<Case> table{
      {R"({"code": "invalid_status"})", OfficeConflictKind::invalidStatus, std::nullopt, 0, false},
      {R"({"error": "duplicate", "code": "invalid_status"})", OfficeConflictKind::duplicate, std::nullopt, 0, false},
      {R"({"error": "possible_duplicate", "message": " Similar ",
           "matches": [{"id": "s9", "field": "taxId", "label": "Cosider"}, 3]})",
       OfficeConflictKind::possibleDuplicate, "Similar", 1, false},
      {R"({"error": "version_conflict", "current": {"version": 4}})", OfficeConflictKind::versionConflict,
       std::nullopt, 0, true},
      {R"({"error": "version_conflict", "current": {}})", OfficeConflictKind::versionConflict, std::nullopt, 0, false},
      {R"({"error": "invoice_number_taken", "message": "  "})", OfficeConflictKind::invoiceNumberTaken, std::nullopt, 0,
       false},
      {R"({"error": "locked"})", OfficeConflictKind::other, std::nullopt, 0, false},
      {R"("conflict")", OfficeConflictKind::other, std::nullopt, 0, false},
      {R"([{"error": "duplicate"}])", OfficeConflictKind::other, std::nullopt, 0, false},
  };
  for (const Case& c : table) {
    const auto conflict = app::office::officeConflictFromBody(fw::Json::parse(c.body));
    EXPECT_EQ(conflict.kind, c.kind) << c.body;
    EXPECT_EQ(conflict.message, c.message) << c.body;
    EXPECT_EQ(conflict.matches.size(), c.matches) << c.body;
    EXPECT_EQ(conflict.current.has_value(), c.current) << c.body;
  }
}

// A blank label falls back to the id, here "s1". The second entry has no id, yet it is kept
// because it is an object: its number 5 becomes the text "5", and its label falls back to the
// empty id.
TEST(OfficeConflict, MatchWithoutLabelShowsItsId) {
  const auto conflict = app::office::officeConflictFromBody(
      fw::Json::parse(R"({"error": "duplicate", "matches": [{"id": "s1", "field": "email", "label": " "}, {"field": 5}]})"));
  // Stops the test on a wrong count, since the lines below index both matches.
  ASSERT_EQ(conflict.matches.size(), 2u);
  EXPECT_EQ(conflict.matches[0], (app::office::DuplicateMatch{"s1", "email", "s1"}));
  EXPECT_EQ(conflict.matches[1], (app::office::DuplicateMatch{"", "5", ""}));
}

TEST(OfficeConflict, OnlyA409CarriesAConflict) {
  EXPECT_EQ(app::office::officeConflictOf(httpFailure(409, R"({"error": "duplicate"})"))->kind,
            OfficeConflictKind::duplicate);
  // The status alone makes it a conflict: a body that is not JSON still yields one, of kind other,
  // and no parse error escapes.
  EXPECT_EQ(app::office::officeConflictOf(httpFailure(409, "not json"))->kind, OfficeConflictKind::other);
  // The same body that gives a duplicate under 409 gives nothing under 422.
  EXPECT_FALSE(app::office::officeConflictOf(httpFailure(422, R"({"error": "duplicate"})")));
  EXPECT_FALSE(app::office::officeConflictOf(std::make_exception_ptr(std::runtime_error("x"))));
  // This exception is built without a response, so the status must not be read before knowing that
  // there is one.
  EXPECT_FALSE(app::office::officeConflictOf(std::make_exception_ptr(fw::HttpException(
      fw::HttpErrorKind::connectionError, "down", fw::HttpRequest::make("GET", "/x")))));
}

TEST(OfficeConflict, ErrorTexts) {
  const auto offline = std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::connectionError, "down", fw::HttpRequest::make("GET", "/x")));
  EXPECT_EQ(app::office::officeErrorText("en", offline), "No internet. Try again when you are back online.");
  EXPECT_EQ(app::office::officeErrorText("fr", offline),
            "Pas d'internet. Réessayez quand vous serez de nouveau en ligne.");
  const auto forbidden = httpFailure(403, R"({"error": "forbidden"})");
  // A failure with a response gets the supply text. Comparing the two functions keeps this test
  // independent of that wording.
  EXPECT_EQ(app::office::officeErrorText("en", forbidden), app::supply::supplyErrorText("en", forbidden));
  // Guards against a label's key being shown to the user in place of its text.
  EXPECT_NE(app::office::officeErrorText("en", forbidden), "offNoInternetPlain");
}

}  // namespace
