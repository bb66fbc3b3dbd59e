#pragma once

#include <async/task.h>
#include <http/http_body.h>
#include <json/json.h>
#include <state/future_provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/profile/staff_paper.h"
#include "data/scanner/document_scan_result.h"

namespace app {

class KavriApi;

// A truck the member drives, whose papers the card lists.
struct PaperTruck {
  std::string id;
  std::string name;
};

// What the member's papers card shows: the papers sent, the personal kinds the
// organisation expects (in the server's order) and the trucks.
struct MyPapers {
  std::vector<StaffPaper> papers;
  std::vector<std::string> required;
  std::vector<PaperTruck> trucks;

  // The answer of GET "/profile/papers": "required" as texts (any item in its text form),
  // the object items of "papers" and "trucks" (others skipped), a missing list empty. A
  // malformed paper throws as StaffPaper::fromJson does.
  static MyPapers fromJson(const fw::Json& answer);
};

// The facts given before a scan, each optional; the expiry a day written yyyy-mm-dd.
struct PaperFacts {
  std::optional<std::string> number;
  std::optional<std::string> category;
  std::optional<std::string> expiry;
};

// The member's papers for the organisation in effect ("orgId" only when there is one).
// Kept once read; read again after each paper sent. A failed request is its error.
extern const fw::FutureProvider<MyPapers> myPapersProvider;

// The form of POST "/profile/papers", fields in order: "orgId" (when not empty), "kind",
// "vehicleId" (for a truck paper), "number", "category", "expiresAt" (each when given),
// then the file: one page as its JPEG "paper.jpg", two or more as the scan's PDF
// "paper.pdf". The scan must hold at least one page.
fw::HttpBody paperUploadBody(const std::optional<std::string>& orgId, const std::string& kind,
                             const std::optional<std::string>& vehicleId, const PaperFacts& facts,
                             const DocumentScanResult& scan);

// Sends the paper; the answer is not read. Failures are the HTTP client's.
fw::Task<void> sendPaper(std::shared_ptr<KavriApi> api, fw::HttpBody body);

// The first paper of `kind` for the truck `vehicleId`, or a personal one (without a
// vehicle) when that is none.
const StaffPaper* firstPaperOf(const MyPapers& papers, const std::string& kind,
                               const std::optional<std::string>& vehicleId);

// The kinds of the personal rows: the required kinds, then the kinds of the personal
// papers that are not required, each once, in the order of the papers.
std::vector<std::string> personalPaperKinds(const MyPapers& papers);

}  // namespace app
