// The papers' rules without a window: a sent paper as read (strict about its optional
// texts), the member's papers answer, the rows a card derives from it, the facts each kind
// asks, the form a scan is sent in, and the decision paths with their ids encoded.
#include <gtest/gtest.h>

#include <json/format_error.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/profile/my_papers.h"
#include "data/profile/papers_to_check.h"
#include "data/profile/staff_paper.h"

namespace {

using fw::Json;

// Each row parses one item and either expects a `FormatError` or compares five fields. Absent and
// null optional texts are accepted alike, while a number or a list in their place makes the whole
// paper fail.
TEST(StaffPaper, ReadsDefaultsAndFailsOnAnOptionalTextOfAnotherType) {
  struct Case {
    const char* name;
    const char* item;
    bool fails;
    const char* id;
    const char* kind;
    const char* status;
    std::optional<std::string> number;
    const char* mimeType;
  };
  // The id is turned into text whatever it is: 42 reads as "42" and a missing one as the word
  // "null", not as an empty string. A missing kind becomes "other" and a missing status "pending".
  for (const Case& c : {
           Case{"no id, kind or status", R"({})", false, "null", "other", "pending", std::nullopt, ""},
           Case{"a numeric id in its text form", R"({"id":42,"kind":"id_card","status":"approved"})", false, "42",
                "id_card", "approved", std::nullopt, ""},
           Case{"null optional texts accepted",
                R"({"id":"p1","number":null,"category":null,"expiresAt":null,"rejectReason":null,"personName":null,
                    "vehicleId":null,"vehicleName":null,"mimeType":"image/png"})",
                false, "p1", "other", "pending", std::nullopt, "image/png"},
           Case{"a text number", R"({"id":"p2","number":"A-12"})", false, "p2", "other", "pending", "A-12", ""},
           Case{"a number given as a number", R"({"id":"p3","number":12345})", true, "", "", "", std::nullopt, ""},
           Case{"a vehicle id given as a number", R"({"id":"p4","vehicleId":7})", true, "", "", "", std::nullopt, ""},
           Case{"a reason given as a list", R"({"id":"p5","rejectReason":["x"]})", true, "", "", "", std::nullopt, ""},
       }) {
    SCOPED_TRACE(c.name);
    const Json item = Json::parse(c.item);
    // A failing row yields no paper, so its empty expected values are never compared.
    if (c.fails) {
      EXPECT_THROW(app::StaffPaper::fromJson(item), fw::FormatError);
      continue;
    }
    const app::StaffPaper paper = app::StaffPaper::fromJson(item);
    EXPECT_EQ(paper.id, c.id);
    EXPECT_EQ(paper.kind, c.kind);
    EXPECT_EQ(paper.status, c.status);
    // An absent number stays `nullopt`, whereas an absent mime type becomes an empty string.
    EXPECT_EQ(paper.number, c.number);
    EXPECT_EQ(paper.mimeType, c.mimeType);
  }
  EXPECT_TRUE(app::StaffPaper::fromJson(Json::parse(R"({"mimeType":"image/jpeg"})")).isImage());
  EXPECT_FALSE(app::StaffPaper::fromJson(Json::parse(R"({"mimeType":"application/pdf"})")).isImage());
}

TEST(MyPapers, ReadsTheAnswerAndDerivesThePersonalRows) {
  // Each list holds one entry of an unexpected type: the 7 among the required kinds is kept as
  // text, while the string among the papers and the 3 among the trucks are dropped.
  const app::MyPapers papers = app::MyPapers::fromJson(Json::parse(R"({
    "required": ["id_card", 7, "driving_licence"],
    "papers": [
      "not an object",
      {"id": "a", "kind": "social_security", "status": "pending"},
      {"id": "b", "kind": "vehicle_insurance", "vehicleId": "v1"},
      {"id": "c", "kind": "driving_licence", "status": "rejected"},
      {"id": "d", "kind": "social_security", "status": "approved"},
      {"id": "e", "kind": "other"}
    ],
    "trucks": [{"id": 5, "name": "Malaxeur 1"}, {"id": "v2"}, 3]
  })"));
  EXPECT_EQ(papers.required, (std::vector<std::string>{"id_card", "7", "driving_licence"}));
  ASSERT_EQ(papers.papers.size(), 5u) << "the item that is not an object is skipped";
  ASSERT_EQ(papers.trucks.size(), 2u);
  EXPECT_EQ(papers.trucks[0].id, "5");
  EXPECT_EQ(papers.trucks[0].name, "Malaxeur 1");
  EXPECT_EQ(papers.trucks[1].name, "") << "a truck without a name";
  // After the three required kinds, "a" adds social_security, "b" is passed over because it has a
  // vehicle id, "c" and "d" repeat kinds already listed, and "e" adds other.
  EXPECT_EQ(app::personalPaperKinds(papers),
            (std::vector<std::string>{"id_card", "7", "driving_licence", "social_security", "other"}))
      << "the required kinds first, then each other personal kind once; a truck paper makes no personal row";
  // This has to be an ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(app::firstPaperOf(papers, "social_security", std::nullopt), nullptr);
  EXPECT_EQ(app::firstPaperOf(papers, "social_security", std::nullopt)->id, "a") << "the first of its kind";
  // Without a vehicle id only papers that have none can match, so "b", which belongs to v1, is not
  // found.
  EXPECT_EQ(app::firstPaperOf(papers, "vehicle_insurance", std::nullopt), nullptr) << "a truck's paper is not personal";
  ASSERT_NE(app::firstPaperOf(papers, "vehicle_insurance", std::string("v1")), nullptr);
  EXPECT_EQ(app::firstPaperOf(papers, "vehicle_insurance", std::string("v2")), nullptr) << "another truck's";

  // Missing lists read as empty ones and do not throw.
  const app::MyPapers empty = app::MyPapers::fromJson(Json::object());
  EXPECT_TRUE(empty.papers.empty() && empty.required.empty() && empty.trucks.empty());
  // An object with a mistyped optional text is not skipped like an item that is no object: it
  // makes the whole answer fail.
  EXPECT_THROW(app::MyPapers::fromJson(Json::parse(R"({"papers":[{"id":"x","expiresAt":20300101}]})")),
               fw::FormatError);
}

TEST(PaperFacts, EachKindAsksItsOwnFacts) {
  struct Case {
    const char* kind;
    // The rows fill these flags by position. The driving licence's true, true, true, true, false
    // asks for all three facts but insists only on the number.
    bool number, category, expiry, numberRequired, expiryRequired;
  };
  // The three vehicle kinds are the ones that insist on an expiry date, and they leave the number
  // optional. A kind the function does not know asks for nothing.
  for (const Case& c : {Case{"id_card", true, false, true, false, false},
                        Case{"driving_licence", true, true, true, true, false},
                        Case{"medical_certificate", false, false, true, false, false},
                        Case{"trade_certificate", false, false, false, false, false},
                        Case{"social_security", false, false, false, false, false},
                        Case{"other", false, false, false, false, false},
                        Case{"vehicle_inspection", true, false, true, false, true},
                        Case{"vehicle_insurance", true, false, true, false, true},
                        Case{"vehicle_registration", true, false, true, false, true},
                        Case{"unknown", false, false, false, false, false}}) {
    SCOPED_TRACE(c.kind);
    const app::PaperFactsAsked asked = app::paperFactsAsked(c.kind);
    EXPECT_EQ(asked.number, c.number);
    EXPECT_EQ(asked.category, c.category);
    EXPECT_EQ(asked.expiry, c.expiry);
    EXPECT_EQ(asked.numberRequired, c.numberRequired);
    EXPECT_EQ(asked.expiryRequired, c.expiryRequired);
  }
}

TEST(PaperUpload, FieldsInOrderAndOnePageAsJpegOrSeveralAsPdf) {
  // A scan carries its page pictures and a PDF of them. The placeholder texts differ, so the bytes
  // found in the form show which of the two was sent.
  app::DocumentScanResult one{{{"JPEG-1"}}, "PDF-1"};
  app::DocumentScanResult three{{{"JPEG-1"}, {"JPEG-2"}, {"JPEG-3"}}, "PDF-3"};
  struct Case {
    const char* name;
    std::optional<std::string> orgId;
    const char* kind;
    std::optional<std::string> vehicleId;
    app::PaperFacts facts;
    // Points at one of the two scans above, which outlive the loop.
    const app::DocumentScanResult* scan;
    std::vector<std::string> fields;
    const char* file;
    const char* type;
    const char* bytes;
  };
  // Absent values leave their field out instead of sending it empty, and an empty organisation id
  // counts as absent: the last row produces `kind=other` alone. One page goes as its JPEG, three
  // pages as the PDF.
  for (const Case& c : {
           Case{"a licence with every fact", std::string("o1"), "driving_licence", std::nullopt,
                {std::string("DZ-1"), std::string("C"), std::string("2030-01-31")}, &one,
                {"orgId=o1", "kind=driving_licence", "number=DZ-1", "category=C", "expiresAt=2030-01-31"}, "paper.jpg",
                "image/jpeg", "JPEG-1"},
           Case{"a truck paper of three pages", std::string("o1"), "vehicle_insurance", std::string("v1"),
                {std::nullopt, std::nullopt, std::string("2027-05-01")}, &three,
                {"orgId=o1", "kind=vehicle_insurance", "vehicleId=v1", "expiresAt=2027-05-01"}, "paper.pdf",
                "application/pdf", "PDF-3"},
           Case{"no organisation, no facts", std::string(""), "other", std::nullopt, {}, &one, {"kind=other"},
                "paper.jpg", "image/jpeg", "JPEG-1"},
       }) {
    SCOPED_TRACE(c.name);
    const fw::HttpBody body = app::paperUploadBody(c.orgId, c.kind, c.vehicleId, c.facts, *c.scan);
    std::vector<std::string> fields;
    // Joining name and value lets a single vector comparison check names, values and order
    // together.
    for (const fw::MultipartField& field : body.fields()) fields.push_back(field.name + "=" + field.value);
    EXPECT_EQ(fields, c.fields);
    ASSERT_EQ(body.files().size(), 1u);
    EXPECT_EQ(body.files()[0].field, "file");
    EXPECT_EQ(body.files()[0].filename, c.file);
    EXPECT_EQ(body.files()[0].contentType, c.type);
    EXPECT_EQ(body.files()[0].bytes, c.bytes);
  }
  // A scan without pages has nothing to send, so building the form throws.
  EXPECT_THROW(app::paperUploadBody(std::nullopt, "other", std::nullopt, {}, app::DocumentScanResult{}),
               std::invalid_argument);
}

TEST(PaperDecisions, IdsGoIntoThePathAsOneEncodedSegment) {
  // Left as it is, the slash in "a/b" would split the id into two path segments; encoded as %2F it
  // stays one.
  EXPECT_EQ(app::paperApprovePath("p1"), "/staff-papers/p1/approve");
  EXPECT_EQ(app::paperRejectPath("a/b"), "/staff-papers/a%2Fb/reject");
  EXPECT_EQ(app::paperFilePath("x y"), "/profile/papers/x%20y/file");
  // Percent-encoding leaves dots unchanged, so "." and ".." would still act as path steps, and an
  // empty id would leave an empty segment. These ids are refused with an exception instead.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(app::paperApprovePath(id), std::invalid_argument);
    EXPECT_THROW(app::paperFilePath(id), std::invalid_argument);
  }
}

}  // namespace
