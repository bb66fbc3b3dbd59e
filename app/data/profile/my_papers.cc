/*
 * Reads the member's own papers for one organisation and builds the upload of a new one. The
 * provider watches the API client and the organisation in effect, so a change of either loads
 * again through fetchOrgScoped and MyPapers::fromJson. For an upload, paperUploadBody turns the
 * facts and the scan into a form, which sendPaper posts to the path the list is read from.
 * sendPaper gets no Ref, so having the list read again is up to its caller. The last two functions
 * only search a MyPapers that is already loaded.
 */
#include "data/profile/my_papers.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <state/state.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/profile/org_scoped_fetch.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kPath = "/profile/papers";

bool present(const std::optional<std::string>& value) { return value && !value->empty(); }

fw::Task<MyPapers> loadMyPapers(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = fetchOrgScoped(std::move(api), kPath, std::move(orgId), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  // An answer of another shape, such as null or a list, is read as an empty object and gives three
  // empty lists instead of an error.
  co_return MyPapers::fromJson(answer.is_object() ? answer : fw::Json::object());
}

}  // namespace

MyPapers MyPapers::fromJson(const fw::Json& answer) {
  MyPapers papers;
  papers.required = fw::json::listOfTexts(answer, "required");
  for (const fw::Json& item : fw::json::listOfObjects(answer, "papers")) papers.papers.push_back(StaffPaper::fromJson(item));
  for (const fw::Json& item : fw::json::listOfObjects(answer, "trucks"))
    papers.trucks.push_back({fw::json::text(item, "id"), fw::json::text(item, "name")});
  return papers;
}

const fw::FutureProvider<MyPapers> myPapersProvider([](fw::Ref& ref) {
  return loadMyPapers(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider), ref.cancellable());
});

fw::HttpBody paperUploadBody(const std::optional<std::string>& orgId, const std::string& kind,
                             const std::optional<std::string>& vehicleId, const PaperFacts& facts,
                             const DocumentScanResult& scan) {
  // Only a size of exactly 1 picks the JPEG below, so without this check a scan of no pages would
  // be sent as a PDF.
  if (scan.pages.empty()) throw std::invalid_argument("a paper is sent with at least one page");
  std::vector<fw::MultipartField> fields;
  if (present(orgId)) fields.push_back({"orgId", *orgId});
  fields.push_back({"kind", kind});
  if (present(vehicleId)) fields.push_back({"vehicleId", *vehicleId});
  // These three are tested for presence only: an empty text that was given is still sent, unlike
  // an empty id above.
  if (facts.number) fields.push_back({"number", *facts.number});
  if (facts.category) fields.push_back({"category", *facts.category});
  if (facts.expiry) fields.push_back({"expiresAt", *facts.expiry});
  fw::MultipartFile file = scan.pages.size() == 1
                               ? fw::MultipartFile{"file", "paper.jpg", "image/jpeg", scan.pages.front().jpeg}
                               : fw::MultipartFile{"file", "paper.pdf", "application/pdf", scan.pdf};
  return fw::HttpBody::multipart(std::move(fields), {std::move(file)});
}

fw::Task<void> sendPaper(std::shared_ptr<KavriApi> api, fw::HttpBody body) {
  return wire::fetchNothing(std::move(api), fw::HttpRequest::post(kPath, std::move(body)));
}

// The pointer leads into `papers` and holds only while that object lives and its list is
// unchanged; it is null when nothing matches.
const StaffPaper* firstPaperOf(const MyPapers& papers, const std::string& kind,
                               const std::optional<std::string>& vehicleId) {
  for (const StaffPaper& paper : papers.papers) {
    if (paper.kind != kind) continue;
    // Without a truck id only papers that have no vehicle match, so a truck's paper never fills a
    // personal row. An id that is present but empty counts as a truck here.
    if (vehicleId ? paper.vehicleId == vehicleId : !paper.vehicleId) return &paper;
  }
  return nullptr;
}

// With "id_card" and "other" required, and personal papers of the kinds "other", "social_security"
// and "social_security", the result is "id_card", "other", "social_security". Repeats inside the
// required list itself are kept.
std::vector<std::string> personalPaperKinds(const MyPapers& papers) {
  std::vector<std::string> kinds = papers.required;
  for (const StaffPaper& paper : papers.papers)
    if (!paper.vehicleId && std::find(kinds.begin(), kinds.end(), paper.kind) == kinds.end()) kinds.push_back(paper.kind);
  return kinds;
}

}  // namespace app
