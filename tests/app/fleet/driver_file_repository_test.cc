// The driver file's repository against a loopback server: what each operation sends and
// what it makes of the answer, wrong list shapes, refusals as ApiFailure and ids that
// cannot be one path segment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/fleet/driver_file_repository.h"

using app::DioDriverFileRepository;
using namespace shared_data;

namespace {

using Operation = std::function<fw::Task<std::string>(const DioDriverFileRepository&)>;

// What an operation gave, as one text: the ids of a list, the name of a driver, the
// bytes of a file, nothing for a write.
template <class T>
std::string idsOf(const std::vector<T>& rows) {
  // The comma goes only before the second and later ids, so l1 and l2 give "l1,l2". An empty list
  // gives an empty text, which is how the table below expresses "no rows".
  std::string ids;
  for (const auto& row : rows) ids += (ids.empty() ? "" : ",") + row.id;
  return ids;
}
// These small adapters bring each return type down to one text, so that a single table can hold
// reads, downloads and writes alike. The task is taken by value, which keeps it alive in the
// coroutine's own frame while it is awaited.
template <class T>
fw::Task<std::string> listIds(fw::Task<std::vector<T>> task) {
  const std::vector<T> rows = co_await std::move(task);
  co_return idsOf(rows);
}
// Joins the id and the name with a space: "d/1" and "Amel" give "d/1 Amel", so one comparison
// covers both.
fw::Task<std::string> driverName(fw::Task<app::Driver> task) {
  const app::Driver driver = co_await std::move(task);
  co_return driver.id + " " + driver.name;
}
// The bytes go through unchanged. A std::string carries its length, so a zero byte inside a file
// does not cut it short.
fw::Task<std::string> bytesOf(fw::Task<std::string> task) { co_return co_await std::move(task); }
// A write has no value to compare, so reaching "done" is the evidence that it ended without
// throwing.
fw::Task<std::string> written(fw::Task<void> task) {
  co_await std::move(task);
  co_return std::string("done");
}

// The slash in the id has to arrive as "doc%2F1" in the path. The version is what the If-Match
// expectations of the table turn on.
app::DriverDocument documentWithVersion(std::optional<std::int64_t> version) {
  app::DriverDocument d;
  d.id = "doc/1";
  d.version = version;
  return d;
}

// The draft carries two edge cases: a number with spaces around it, expected on the wire as "123",
// and an issue date left unset, which an update sends as null and an upload leaves out.
app::DriverDocumentDraft documentDraft() {
  app::DriverDocumentDraft draft;
  draft.documentType = "license";
  draft.number = " 123 ";
  draft.expiresAt = "2027-01-31";
  return draft;
}

// Runs without a local store, so that what the repository returns can only come from the loopback
// server's answers.
struct RepositoryRig : DataRig {
  RepositoryRig() { withoutStore(); }
  DioDriverFileRepository repository() { return DioDriverFileRepository(container().read(app::apiProvider)); }
};

// The path of driver "d/1". Its slash is encoded, because a bare one would split the id into two
// segments and address another resource.
const std::string kDriverPath = "/api/v1/drivers/d%2F1";

}  // namespace

// Runs each operation alone against one prepared answer, then compares both directions: the result
// read from the answer, and the method, path, query, body and If-Match header that were sent.
TEST(DriverFileRepository, EveryOperationSendsItsRequestAndReadsItsAnswer) {
  struct Case {
    const char* name;
    Operation operation;
    const char* method;
    std::string path;
    LoopbackReply reply;
    std::string result;
    std::optional<std::string> body;     // exact text; none: no body
    std::optional<std::string> ifMatch;  // none: the header is absent
  };
  // The number must be sent trimmed, as "B-77", and the blank last field as null. The unset issue
  // date is null as well: a licence is created with all its members present.
  app::LicenseDraft licence{" B-77 ", "CE", "verified", std::nullopt, "2027-05-01", "  "};
  // Unlike the licence, a certification leaves its unset members out of the body: only the type
  // and the issue date are expected. The contact and the assignment below do the same.
  app::CertificationDraft certification{"adr", std::nullopt, "2024-01-01", std::nullopt};
  app::ContactDraft contact{"Nadia", "+213550123456", std::nullopt};
  // The driver's id goes in the body here, where it stays "d/1" as it is; percent-encoding is for
  // ids placed in a path.
  app::AssignmentDraft assignment{"org-1", "d/1", "v1", "2026-01-01T08:00:00Z", "primary", std::nullopt, true};
  // Bodies are compared as exact text, so the order of their members counts as well as their
  // values. The list cases with a wrong shape (a text, a bare list, an empty body, another
  // member's name) all expect no rows rather than a failure.
  std::vector<Case> cases = {
      {"driver", [](auto& r) { return driverName(r.driver("d/1")); }, "GET", kDriverPath,
       LoopbackReply::json(200, R"({"driver": {"id": "d/1", "name": "Amel"}})"), "d/1 Amel", std::nullopt,
       std::nullopt},
      {"licences, entries that are not objects skipped", [](auto& r) { return listIds(r.licenses("d/1")); }, "GET",
       kDriverPath + "/licenses",
       LoopbackReply::json(200, R"({"licenses": [{"id": "l1"}, 3, "x", null, {"id": "l2"}]})"), "l1,l2", std::nullopt,
       std::nullopt},
      {"licences as a text", [](auto& r) { return listIds(r.licenses("d/1")); }, "GET", kDriverPath + "/licenses",
       LoopbackReply::json(200, R"({"licenses": "none"})"), "", std::nullopt, std::nullopt},
      {"certifications as a bare list", [](auto& r) { return listIds(r.certifications("d/1")); }, "GET",
       kDriverPath + "/certifications", LoopbackReply::json(200, R"([{"id": "c1"}])"), "", std::nullopt, std::nullopt},
      {"contacts without a body", [](auto& r) { return listIds(r.contacts("d/1")); }, "GET", kDriverPath + "/contacts",
       LoopbackReply::text(200, ""), "", std::nullopt, std::nullopt},
      {"documents without their member", [](auto& r) { return listIds(r.documents("d/1")); }, "GET",
       kDriverPath + "/documents", LoopbackReply::json(200, R"({"contacts": [{"id": "x"}]})"), "", std::nullopt,
       std::nullopt},
      {"assignments, paging counts ignored", [](auto& r) { return listIds(r.assignments("d/1")); }, "GET",
       kDriverPath + "/assignments", LoopbackReply::json(200, R"({"assignments": [{"id": "a1"}], "total": 9})"), "a1",
       std::nullopt, std::nullopt},
      {"document file", [](auto& r) { return bytesOf(r.documentFile("d/1", "doc 1")); }, "GET",
       kDriverPath + "/documents/doc%201/file", LoopbackReply::text(200, std::string("%PDF\0\x01", 6)),
       std::string("%PDF\0\x01", 6), std::nullopt, std::nullopt},
      {"document file without a body", [](auto& r) { return bytesOf(r.documentFile("d/1", "doc1")); }, "GET",
       kDriverPath + "/documents/doc1/file", LoopbackReply::text(200, ""), "", std::nullopt, std::nullopt},
      {"create licence", [licence](auto& r) { return written(r.createLicense("d/1", licence)); }, "POST",
       kDriverPath + "/licenses", LoopbackReply::json(201, "{}"), "done",
       R"({"licenseNumber":"B-77","licenseCategory":"CE","verificationStatus":"verified","issuedAt":null,)"
       R"("expiresAt":"2027-05-01","issuingAuthority":null})",
       std::nullopt},
      {"update licence as given",
       [](auto& r) {
         // The caller's JSON is sent as given. The explicit null has to survive, since dropping it
         // would leave an empty object that changes nothing.
         return written(r.updateLicense("d/1", "l?1", fw::Json{{"expiresAt", nullptr}}));
       },
       "PATCH", kDriverPath + "/licenses/l%3F1", LoopbackReply::json(200, "{}"), "done", R"({"expiresAt":null})",
       std::nullopt},
      {"delete licence", [](auto& r) { return written(r.deleteLicense("d/1", "l1")); }, "DELETE",
       kDriverPath + "/licenses/l1", LoopbackReply::text(204, ""), "done", std::nullopt, std::nullopt},
      {"create certification",
       [certification](auto& r) { return written(r.createCertification("d/1", certification)); }, "POST",
       kDriverPath + "/certifications", LoopbackReply::json(201, "{}"), "done",
       R"({"certificationType":"adr","issuedAt":"2024-01-01"})", std::nullopt},
      {"update certification",
       [](auto& r) {
         // Only the member that was passed is sent; the update does not fill in the
         // certification's other members.
         return written(r.updateCertification("d/1", "c1", fw::Json{{"certificateNumber", "9"}}));
       },
       "PATCH", kDriverPath + "/certifications/c1", LoopbackReply::json(200, "{}"), "done",
       R"({"certificateNumber":"9"})", std::nullopt},
      {"delete certification", [](auto& r) { return written(r.deleteCertification("d/1", "c1")); }, "DELETE",
       kDriverPath + "/certifications/c1", LoopbackReply::text(204, ""), "done", std::nullopt, std::nullopt},
      {"create contact", [contact](auto& r) { return written(r.createContact("d/1", contact)); }, "POST",
       kDriverPath + "/contacts", LoopbackReply::json(201, "{}"), "done",
       R"({"contactName":"Nadia","phone":"+213550123456"})", std::nullopt},
      {"update contact",
       [](auto& r) {
         // As with the licence, a null member stays in the body instead of being treated as unset.
         return written(r.updateContact("d/1", "k1", fw::Json{{"relationship", nullptr}}));
       },
       "PATCH", kDriverPath + "/contacts/k1", LoopbackReply::json(200, "{}"), "done", R"({"relationship":null})",
       std::nullopt},
      {"delete contact", [](auto& r) { return written(r.deleteContact("d/1", "k1")); }, "DELETE",
       kDriverPath + "/contacts/k1", LoopbackReply::text(204, ""), "done", std::nullopt, std::nullopt},
      {"update document without a version",
       [](auto& r) { return written(r.updateDocument("d/1", documentWithVersion(std::nullopt), documentDraft())); },
       "PATCH", kDriverPath + "/documents/doc%2F1", LoopbackReply::json(200, "{}"), "done",
       R"({"documentType":"license","documentNumber":"123","issuedAt":null,"expiresAt":"2027-01-31"})", std::nullopt},
      {"update document at version 0",
       [](auto& r) { return written(r.updateDocument("d/1", documentWithVersion(0), documentDraft())); }, "PATCH",
       kDriverPath + "/documents/doc%2F1", LoopbackReply::json(200, "{}"), "done",
       R"({"documentType":"license","documentNumber":"123","issuedAt":null,"expiresAt":"2027-01-31"})", std::nullopt},
      {"update document at version 3",
       [](auto& r) { return written(r.updateDocument("d/1", documentWithVersion(3), documentDraft())); }, "PATCH",
       kDriverPath + "/documents/doc%2F1", LoopbackReply::json(200, "{}"), "done",
       R"({"documentType":"license","documentNumber":"123","issuedAt":null,"expiresAt":"2027-01-31"})", "3"},
      {"delete document at version 0", [](auto& r) { return written(r.deleteDocument("d/1", documentWithVersion(0))); },
       "DELETE", kDriverPath + "/documents/doc%2F1", LoopbackReply::text(204, ""), "done", std::nullopt, std::nullopt},
      {"delete document at version 3", [](auto& r) { return written(r.deleteDocument("d/1", documentWithVersion(3))); },
       "DELETE", kDriverPath + "/documents/doc%2F1", LoopbackReply::text(204, ""), "done", std::nullopt, "3"},
      {"create assignment", [assignment](auto& r) { return written(r.createAssignment(assignment)); }, "POST",
       "/api/v1/driver-vehicle-assignments", LoopbackReply::json(201, "{}"), "done",
       R"({"orgId":"org-1","driverId":"d/1","vehicleId":"v1","assignmentType":"primary",)"
       R"("startsAt":"2026-01-01T08:00:00Z","replaceCurrentPrimary":true})",
       std::nullopt},
      {"end assignment with an empty object", [](auto& r) { return written(r.endAssignment("a/1")); }, "POST",
       "/api/v1/driver-vehicle-assignments/a%2F1/end", LoopbackReply::json(200, "{}"), "done", "{}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig for each case means that the first recorded request is the case's own, and that
    // no answer prepared for another case can serve it.
    RepositoryRig rig;
    rig.server.on(c.method, c.path, c.reply);
    // The repository is a named object that outlives the task, since the operation only receives a
    // reference to it.
    const DioDriverFileRepository repository = rig.repository();
    EXPECT_EQ(rig.run(c.operation(repository)), c.result);
    // Stops the test when nothing was sent, because the first request is indexed right after.
    ASSERT_EQ(rig.server.requests().size(), 1u);
    const RecordedRequest& sent = rig.server.requests()[0];
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.path, c.path);
    // None of these operations may add a query, the lists included: paging is sent only when a
    // caller asks for it.
    EXPECT_EQ(sent.rawQuery, "");
    if (c.body) {
      EXPECT_EQ(sent.body, *c.body);
      EXPECT_EQ(sent.header("Content-Type").value_or(""), "application/json");
    } else {
      EXPECT_EQ(sent.body, "");
    }
    // Both sides are optional, so this also checks absence. A document at version 3 expects "3",
    // while one at version 0 or without a version expects no header at all, not an empty one and
    // not "0".
    EXPECT_EQ(sent.header("If-Match"), c.ifMatch);
  }
}

TEST(DriverFileRepository, PagedListsSendTheirQuery) {
  RepositoryRig rig;
  rig.server.on("GET", kDriverPath + "/incidents",
                LoopbackReply::json(200, R"({"incidents": [{"id": "i1"}, {"id": "i2"}], "page": 2})"));
  const DioDriverFileRepository repository = rig.repository();
  // The generic list call is used directly, with the path's tail, the member to read and the query
  // given by the caller. The row type only has to offer an id for this check, so contacts stand in
  // for incidents.
  const auto rows =
      rig.run(repository.list<app::DriverContact>("d/1", "/incidents", "incidents", {{"page", "2"}, {"limit", "50"}}));
  EXPECT_EQ(idsOf(rows), "i1,i2");
  ASSERT_EQ(rig.server.requests().size(), 1u);
  // The parameters are expected in the order they were passed, and the "page" member of the answer
  // does not disturb the rows.
  EXPECT_EQ(rig.server.requests()[0].rawQuery, "page=2&limit=50");
}

TEST(DriverFileRepository, UploadSendsTheFieldsAndTheFileNamedAfterItsPath) {
  RepositoryRig rig;
  const std::filesystem::path folder = rig.dir.path();
  const std::string scan = (folder / "scan.jpg").string();
  {
    std::ofstream out(scan, std::ios::binary);
    // The explicit length of 12 keeps the zero byte and the five letters after it. Built from the
    // literal alone, the string would end after the first 6 bytes.
    out << std::string("\xff\xd8jpeg\0bytes", 12);
  }
  rig.server.on("POST", kDriverPath + "/documents", LoopbackReply::json(201, R"({"document": {}})"));
  const DioDriverFileRepository repository = rig.repository();
  rig.run(repository.uploadDocument("d/1", documentDraft(), scan));
  ASSERT_EQ(rig.server.requests().size(), 1u);
  const RecordedRequest& sent = rig.server.requests()[0];
  // Only the start is compared, because the multipart type goes on with a boundary.
  EXPECT_TRUE(sent.header("Content-Type").value_or("").starts_with("multipart/form-data"));
  // Each field is searched with the blank line before its value and the line end after it, so the
  // value is matched whole: " 123 " sent untrimmed would not be found. The file's name is the last
  // part of its path, without the folder.
  for (const std::string part :
       {std::string("name=\"documentType\"\r\n\r\nlicense\r\n"), std::string("name=\"documentNumber\"\r\n\r\n123\r\n"),
        std::string("name=\"expiresAt\"\r\n\r\n2027-01-31\r\n"), std::string("name=\"file\"; filename=\"scan.jpg\""),
        std::string("\xff\xd8jpeg\0bytes", 12)}) {
    SCOPED_TRACE(part);
    EXPECT_NE(sent.body.find(part), std::string::npos);
  }
  // The unset issue date leaves no field at all in the form, whereas the JSON update sends it as
  // null.
  EXPECT_EQ(sent.body.find("issuedAt"), std::string::npos);

  // A file that cannot be read sends nothing.
  rig.server.clearRequests();
  // No file was written under this name, so the failure comes from reading the disk, and it has to
  // come before the request starts.
  EXPECT_THROW(rig.run(repository.uploadDocument("d/1", documentDraft(), (folder / "gone.jpg").string())),
               std::system_error);
  EXPECT_TRUE(rig.server.requests().empty());
}

TEST(DriverFileRepository, TheDriverNeedsAnObjectWithMembers) {
  // All five answers carry status 200, so the expected 404 is decided from the body. The second
  // has the driver's id at the top level, without the "driver" member around it, and that counts
  // as missing too.
  for (const char* answer : {R"({"driver": {}})", R"({"id": "d/1"})", R"({"driver": "Amel"})", "[]", ""}) {
    SCOPED_TRACE(answer);
    RepositoryRig rig;
    rig.server.on("GET", kDriverPath, LoopbackReply::json(200, answer));
    const DioDriverFileRepository repository = rig.repository();
    try {
      rig.run(repository.driver("d/1"));
      // Without this, a call that returned normally would pass, as the expectations stand only in
      // the handler.
      ADD_FAILURE() << "no failure";
    } catch (const app::ApiFailure& failure) {
      EXPECT_EQ(failure.statusCode(), 404);
      EXPECT_EQ(failure.message(), "Driver not found");
    }
  }
}

TEST(DriverFileRepository, RefusalsAreApiFailures) {
  struct Case {
    int status;
    const char* body;
    std::optional<std::string> message;
  };
  // The message is taken from "message" when there is one, otherwise from "error": the second case
  // expects "Database down" and not "db", while the first has only "error" to offer.
  for (const Case& c : {Case{403, R"({"error": "forbidden"})", "forbidden"},
                        Case{500, R"({"message": "Database down", "error": "db"})", "Database down"}}) {
    SCOPED_TRACE(c.status);
    RepositoryRig rig;
    rig.server.on("GET", kDriverPath + "/licenses", LoopbackReply::json(c.status, c.body));
    rig.server.on("DELETE", kDriverPath + "/contacts/k1", LoopbackReply::json(c.status, c.body));
    const DioDriverFileRepository repository = rig.repository();
    // The first pass reads a list and the second deletes a contact, so that reads and writes are
    // held to the same failure.
    for (int write = 0; write < 2; ++write) {
      try {
        if (write)
          rig.run(repository.deleteContact("d/1", "k1"));
        else
          rig.run(repository.licenses("d/1"));
        ADD_FAILURE() << "no failure";
      } catch (const app::ApiFailure& failure) {
        EXPECT_EQ(failure.statusCode(), c.status);
        EXPECT_EQ(failure.message(), c.message);
      }
    }
  }
}

TEST(DriverFileRepository, IdsThatAreNoSegmentAreRefusedBeforeAnyRequest) {
  RepositoryRig rig;
  const DioDriverFileRepository repository = rig.repository();
  const std::string scan = (std::filesystem::path(rig.dir.path()) / "scan.jpg").string();
  // The file really exists, so the refused upload below can only be about the id; a missing file
  // would throw std::system_error instead. The temporary stream is closed at the end of the
  // statement, which puts the byte on disk.
  std::ofstream(scan) << "x";
  // Percent-encoding cannot help with these three: an empty id leaves an empty segment, and dots
  // are not encoded, while "." and ".." have a meaning of their own in a path and would address
  // another resource.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(rig.run(repository.driver(id)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.contacts(id)), std::invalid_argument);
    // The bad id is tried in both positions, as the driver's and as that of the record beneath
    // him, since each becomes a segment of the path.
    EXPECT_THROW(rig.run(repository.documentFile("d1", id)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.deleteLicense("d1", id)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.updateCertification(id, "c1", fw::Json::object())), std::invalid_argument);
    // A usable version is given, so the id is the only thing wrong with this document.
    app::DriverDocument document = documentWithVersion(3);
    document.id = id;
    EXPECT_THROW(rig.run(repository.deleteDocument("d1", document)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.uploadDocument(id, documentDraft(), scan)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.endAssignment(id)), std::invalid_argument);
  }
  // One check after the loop covers each refused call: the exception has to come before anything
  // is sent, not after an answer.
  EXPECT_TRUE(rig.server.requests().empty());
}
