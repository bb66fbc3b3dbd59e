/*
 * Keeps the papers of vehicles, drivers and customers with their file bytes in one in-memory store
 * and serves requests to list, add, read and delete them. thePapers seeds the store on first use
 * and hands the same one to the HTTP handlers and to documentRows, vehiclePapers, papersSummary
 * and fileVehiclePaper, so a paper filed either way shows in both. The store lasts for the
 * process, not for one server. Rows are JSON, while the front's bytes and the further pages sit in
 * maps under the document id, so a delete has to clear all three.
 */
#include "demo_documents.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "demo_common.h"
#include "demo_fleet.h"
#include "support/form_parts.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// makePapers counts on seven entries and uses the index to pick a paper's expiry and storage.
// vehiclePapers answers one entry per kind in this order.
const char* const kVehicleKinds[] = {"insurance",
                                     "registration",
                                     "technical_inspection",
                                     "vignette",
                                     "autorisation_circulation",
                                     "transport_authorization",
                                     "maintenance_invoice"};
const char* const kCustomerKinds[] = {"registre_commerce", "identification_fiscale"};

// A side beyond the front. The front's bytes are in Papers::files, so stored pages begin at
// position 2.
struct Page {
  std::string id;
  std::string side;
  int position = 1;
  std::string bytes;
};

// A row without an entry in files has no stored bytes. next numbers both "doc-" and "side-" ids.
struct Papers {
  Json documents = Json::array();
  std::map<std::string, std::string> files;
  std::map<std::string, std::vector<Page>> pages;
  int next = 1;
};

// Low byte first, as BMP requires: 54 in four bytes goes out as 54, 0, 0, 0.
void putLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A scanned paper as a 24-bit BMP (which every image loader reads): a white sheet with a
// coloured header band, a stamp and grey lines of text.
std::string scanImage(int seed, bool back) {
  const int width = 840, height = 600;
  // BMP rows are padded to a multiple of four bytes. 840 pixels take 2520 bytes, already a
  // multiple, so the file is 54 + 2520 * 600 = 1512054 bytes long.
  const std::uint32_t rowSize = (width * 3 + 3) & ~3u;
  std::string image = "BM";
  // The 54 bytes are a 14-byte file header, which ends with the offset of the pixels, and a
  // 40-byte info header, which starts with its own size. Loaders go by position, so neither the
  // order nor the widths may change.
  putLittle(image, 54 + rowSize * height, 4);
  putLittle(image, 0, 4);
  putLittle(image, 54, 4);
  putLittle(image, 40, 4);
  putLittle(image, width, 4);
  putLittle(image, height, 4);
  putLittle(image, 1, 2);
  putLittle(image, 24, 2);
  putLittle(image, 0, 4);
  putLittle(image, rowSize * height, 4);
  putLittle(image, 2835, 4);
  putLittle(image, 2835, 4);
  putLittle(image, 0, 4);
  putLittle(image, 0, 4);
  // Product and remainder run left to right, so seed 1 gives 77, 143 and 169. The remainders keep
  // the values at 239 or less, so each fits a byte.
  const int band[3] = {40 + seed * 37 % 120, 90 + seed * 53 % 100, 140 + seed * 29 % 100};
  for (int y = height - 1; y >= 0; --y) {  // bottom row first
    std::string row;
    for (int x = 0; x < width; ++x) {
      int r = 250, g = 248, b = 240;
      if (!back && y < 90) {
        r = band[0], g = band[1], b = band[2];
      } else if (y > 130 && (y - 130) % 36 < 6 && x > 60 && x < width - 60 - (y * 7 + seed * 13) % 200) {
        // The lines repeat every 36 rows and are at most six rows thick. The remainder of y * 7 +
        // seed * 13 moves the right end by up to 199 pixels, which makes it ragged.
        r = g = b = 150;
      } else if (!back) {
        // The stamp is the ring between the radii 58 and 70 around (690, 470), compared as squares
        // to avoid a root. It is tried after the text, so a grey line wins where they meet.
        const int dx = x - 690, dy = y - 470;
        if (dx * dx + dy * dy < 70 * 70 && dx * dx + dy * dy > 58 * 58) r = 200, g = 40, b = 40;
      }
      // The frame comes last, so it covers whatever the branches above chose.
      if (x < 6 || y < 6 || x >= width - 6 || y >= height - 6) r = g = b = 80;
      // BMP stores a pixel as blue, green, red.
      row.push_back(static_cast<char>(b));
      row.push_back(static_cast<char>(g));
      row.push_back(static_cast<char>(r));
    }
    row.resize(rowSize, '\0');
    image += row;
  }
  return image;
}

// Gives a UTC day as YYYY-MM-DD, a form in which days compare correctly as text; a negative count
// gives a past day.
std::string dayFromNow(long days) {
  const std::time_t at = std::time(nullptr) + days * 86400;
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&at));
  return text;
}

std::shared_ptr<Papers> makePapers() {
  auto papers = std::make_shared<Papers>();
  // Grows by 3700 seconds per paper, so doc-1 is the newest seed and each later one is older.
  long age = 0;
  const auto add = [&](const std::string& type, const std::string& owner, const std::string& kind,
                       const std::string& number, std::optional<long> expiresIn, const std::string& storageKey) {
    const std::string id = "doc-" + std::to_string(papers->next++);
    Json row = {{"id", id},
                {"organizationId", kOrg},
                {"entityType", type},
                {"entityId", owner},
                {"documentType", kind},
                {"storageKey", storageKey},
                {"createdAt", isoAgo(age += 3700)}};
    if (!number.empty()) row["documentNumber"] = number;
    if (expiresIn) row["expiresAt"] = dayFromNow(*expiresIn);
    // The "fleet/" prefix marks a scan whose bytes the store holds. The vehicle loop makes the
    // bytes on the same test, so the two must agree.
    if (storageKey.rfind("fleet/", 0) == 0) row["mimeType"] = "image/bmp";
    papers->documents.push_back(row);
    return id;
  };
  for (int v = 0; v < 30; ++v) {
    for (int k = 0; k < 7; ++k) {
      const std::string kind = kVehicleKinds[k];
      const std::string number = kind == "maintenance_invoice" ? "" : "DZ-" + std::to_string(1000 + v * 7 + k);
      // Where v * 7 + k divides by five the paper has expired: v 0, k 0 ended 20 days ago. The
      // others have 30 to 429 days left; v 0, k 1 has 47.
      const long expiry = (v * 7 + k) % 5 == 0 ? -20 - v : 30 + (v * 11 + k * 17) % 400;
      // Most papers are scans the server keeps; a few name an outside address or a file number.
      std::string key = "fleet/o-demo/" + std::to_string(v) + "-" + std::to_string(k) + ".bmp";
      // k 5 is transport_authorization. Its key lacks the "fleet/" prefix, so no bytes are stored
      // and a request for its file answers no_file.
      if (k == 5)
        key = v % 2 ? "https://www.transport.gov.dz/autorisations/" + std::to_string(v + 1)
                    : "DOSSIER-" + std::to_string(4100 + v);
      const std::string id = add("vehicle", "v" + std::to_string(v + 1), kind, number,
                                 kind == "maintenance_invoice" ? std::nullopt : std::optional<long>(expiry), key);
      if (key.rfind("fleet/", 0) == 0) papers->files[id] = scanImage(v * 7 + k, false);
      if (kind == "registration") papers->pages[id].push_back({"side-" + id, "back", 2, scanImage(v, true)});
    }
  }
  for (int d = 0; d < 10; ++d) {
    // The licences of d1, d5 and d9 ended five days ago; that of d2 has 230 days left.
    const std::string id = add("driver", "d" + std::to_string(d + 1), "license", "PC-" + std::to_string(5520 + d),
                               d % 4 == 0 ? -5 : 200 + d * 30, "fleet/o-demo/licence-" + std::to_string(d) + ".bmp");
    papers->files[id] = scanImage(100 + d, false);
    papers->pages[id].push_back({"side-" + id, "back", 2, scanImage(100 + d, true)});
  }
  for (int c = 0; c < 5; ++c)
    for (const char* kind : kCustomerKinds) {
      // Both papers of a customer share a number, a storage key and a picture. Bytes are found by
      // document id, so the shared key causes no clash.
      const std::string id = add("customer", "c" + std::to_string(c + 1), kind, "RC-16/00-" + std::to_string(7340 + c),
                                 std::nullopt, "fleet/o-demo/customer-" + std::to_string(c) + ".bmp");
      papers->files[id] = scanImage(200 + c, false);
    }
  // The legal dossier of the CRM's first client: its tax number and a purchase order.
  for (const char* kind : {"identification_fiscale", "bon_commande"}) {
    const std::string id =
        add("customer", "cust-batimex", kind, std::string(kind) == "bon_commande" ? "BC-2027-014" : "000216001234567",
            std::nullopt, "fleet/o-demo/batimex-" + std::string(kind) + ".bmp");
    papers->files[id] = scanImage(300, false);
  }
  return papers;
}

std::shared_ptr<Papers> thePapers() {
  static const std::shared_ptr<Papers> papers = makePapers();
  return papers;
}

bool matches(const Json& row, const RecordedRequest& request, const char* key) {
  const std::optional<std::string> wanted = request.queryValue(key);
  return !wanted || wanted->empty() || row.value(key, "") == *wanted;
}

LoopbackReply list(const Papers& papers, const RecordedRequest& request) {
  Json kept = Json::array();
  for (const Json& row : papers.documents)
    if (matches(row, request, "entityType") && matches(row, request, "entityId") &&
        matches(row, request, "documentType"))
      kept.push_back(row);
  // Seeds are stored newest first but later papers are appended, so the stored order cannot be
  // shown as it is. A stable sort keeps that order for equal times.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const Json& a, const Json& b) { return a.value("createdAt", "") > b.value("createdAt", ""); });
  const int page = std::max(1, std::atoi(request.queryValue("page").value_or("1").c_str()));
  // An absent limit means 200, while text that is no number becomes 0 and is raised to 1.
  const int limit = std::clamp(std::atoi(request.queryValue("limit").value_or("200").c_str()), 1, 200);
  Json shown = Json::array();
  for (std::size_t i = static_cast<std::size_t>((page - 1) * limit);
       i < kept.size() && shown.size() < static_cast<std::size_t>(limit); ++i)
    shown.push_back(kept[i]);
  return LoopbackReply::json(200, Json{{"documents", shown}}.dump());
}

LoopbackReply refusal(int status, const char* error, const char* message) {
  return LoopbackReply::json(status, Json{{"error", error}, {"message", message}}.dump());
}

LoopbackReply create(Papers& papers, const RecordedRequest& request) {
  Json row = Json::object();
  std::optional<std::string> file;
  std::string mime;
  if (request.header("Content-Type").value_or("").rfind("multipart/", 0) == 0) {
    // A part with a file name is the file and the others become string fields of the row, so both
    // request forms pass the same checks below.
    for (const testsupport::FormPart& part : testsupport::formPartsOf(request)) {
      if (part.fileName) {
        file = part.bytes;
        mime = part.contentType.value_or("application/octet-stream");
      } else {
        row[part.name] = part.bytes;
      }
    }
  } else {
    row = bodyOf(request);
  }
  const std::string type = row.value("entityType", "");
  const std::string owner = row.value("entityId", "");
  if (type.empty() || owner.empty() || row.value("documentType", "").empty())
    return refusal(400, "invalid_document", "The owner and the kind of the paper are required.");
  // A paper queued offline keeps the id the client gave it.
  const std::string id = row.value("id", "").empty() ? "doc-" + std::to_string(papers.next++) : row.value("id", "");
  Json document = {{"id", id},
                   {"organizationId", row.value("orgId", kOrg)},
                   {"entityType", type},
                   {"entityId", owner},
                   {"documentType", row.value("documentType", "other")},
                   {"storageKey", file ? "fleet/o-demo/" + id : row.value("storageKey", "")},
                   {"createdAt", isoAgo(0)}};
  for (const char* key : {"documentNumber", "issuedAt", "expiresAt"})
    if (row.contains(key) && row[key].is_string() && !row[key].get<std::string>().empty()) document[key] = row[key];
  if (file) {
    document["mimeType"] = mime;
    papers.files[id] = *file;
  }
  // A repeated id answers 200 with the row already kept and adds no second one, so a queued paper
  // can be sent again.
  if (findById(papers.documents, id))
    return LoopbackReply::json(200, Json{{"document", *findById(papers.documents, id)}}.dump());
  papers.documents.push_back(document);
  return LoopbackReply::json(201, Json{{"document", document}}.dump());
}

Json sideOf(const std::string& documentId, const Page& page) {
  return {{"id", page.id},
          {"documentId", documentId},
          {"side", page.side},
          {"position", page.position},
          {"qualityStatus", "accepted"}};
}

LoopbackReply addPage(Papers& papers, const std::string& id, const RecordedRequest& request) {
  std::string bytes;
  for (const testsupport::FormPart& part : testsupport::formPartsOf(request))
    if (part.name == "file") bytes = part.bytes;
  if (bytes.empty()) return refusal(400, "file_required", "The page has no file.");
  std::vector<Page>& pages = papers.pages[id];
  // The front is position 1 and is not in pages: the first page added gets 2 and is the back, the
  // next gets 3 and is "extra".
  const int position = static_cast<int>(pages.size()) + 2;
  Page page{"side-" + std::to_string(papers.next++), pages.empty() ? "back" : "extra", position, std::move(bytes)};
  pages.push_back(page);
  return LoopbackReply::json(201, Json{{"side", sideOf(id, pages.back())}}.dump());
}

LoopbackReply bytesReply(const std::string& bytes) {
  // json() fills in the status and body; the content type is then replaced by what the first bytes
  // show, whatever type the row names.
  LoopbackReply reply = LoopbackReply::json(200, bytes);
  reply.contentType = bytes.rfind("BM", 0) == 0 ? "image/bmp" : "application/octet-stream";
  return reply;
}

LoopbackReply onDocument(Papers& papers, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> parts = segmentsAfter(request.path, api + "/fleet-documents/");
  if (parts.empty()) return refusal(404, "not_found", "No such paper.");
  const std::string& id = parts[0];
  // "read-preview" stands where a document id would, so it is tested before the lookup, which
  // would answer 404. The proposal is fixed and does not depend on the picture.
  if (parts.size() == 1 && request.method == "POST" && id == "read-preview") {
    const Json body = bodyOf(request);
    if (body.value("image", "").rfind("data:image/", 0) != 0)
      return refusal(400, "not_an_image", "Only image photos can be read.");
    return LoopbackReply::json(200, Json{{"status", "read"},
                                         {"confidence", 0.86},
                                         {"proposal",
                                          {{"documentType", "insurance"},
                                           {"documentNumber", "AS-2027-0042"},
                                           {"issuedAt", dayFromNow(-10)},
                                           {"expiresAt", dayFromNow(355)}}}}
                                        .dump());
  }
  Json* document = findById(papers.documents, id);
  if (!document) return refusal(404, "not_found", "No such paper.");
  if (parts.size() == 1) {
    if (request.method == "GET") return LoopbackReply::json(200, Json{{"document", *document}}.dump());
    if (request.method == "DELETE") {
      // id refers to the parsed path and not to the row, so it stays valid while rows move. The
      // document pointer must not be used after this.
      papers.documents.erase(std::remove_if(papers.documents.begin(), papers.documents.end(),
                                            [&](const Json& row) { return row.value("id", "") == id; }),
                             papers.documents.end());
      papers.files.erase(id);
      papers.pages.erase(id);
      return LoopbackReply::json(200, R"({"ok":true})");
    }
  }
  if (parts.size() == 2 && parts[1] == "file" && request.method == "GET") {
    const auto file = papers.files.find(id);
    if (file == papers.files.end()) return refusal(404, "no_file", "This paper has no stored file.");
    return bytesReply(file->second);
  }
  if (parts.size() == 2 && parts[1] == "pages" && request.method == "POST") return addPage(papers, id, request);
  if (parts.size() == 2 && parts[1] == "sides" && request.method == "GET") {
    Json sides = Json::array();
    for (const Page& page : papers.pages[id]) sides.push_back(sideOf(id, page));
    return LoopbackReply::json(200, Json{{"sides", sides}}.dump());
  }
  if (parts.size() >= 3 && parts[1] == "sides") {
    std::vector<Page>& pages = papers.pages[id];
    const auto page = std::find_if(pages.begin(), pages.end(), [&](const Page& p) { return p.id == parts[2]; });
    if (page == pages.end()) return refusal(404, "not_found", "No such page.");
    if (parts.size() == 4 && parts[3] == "file" && request.method == "GET") return bytesReply(page->bytes);
    if (parts.size() == 3 && request.method == "DELETE") {
      pages.erase(page);
      return LoopbackReply::json(200, R"({"ok":true})");
    }
  }
  return refusal(405, "not_allowed", "Not in the demonstration.");
}

}  // namespace

// Returns a copy, so later changes to the store do not reach the caller's rows.
Json documentRows() { return thePapers()->documents; }

Json vehiclePapers(const std::string& vehicleId) {
  const std::string soon = dayFromNow(30);
  const std::string today = dayFromNow(0);
  Json list = Json::array();
  for (const char* kind : kVehicleKinds) {
    // The last match wins. A vehicle has one seeded paper per kind and later ones are appended, so
    // for one kind the last row is the newest.
    const Json* newest = nullptr;
    for (const Json& row : thePapers()->documents)
      if (row.value("entityType", "") == "vehicle" && row.value("entityId", "") == vehicleId &&
          row.value("documentType", "") == kind)
        newest = &row;  // rows are kept oldest first
    if (!newest) {
      list.push_back({{"documentType", kind}, {"status", "missing"}});
      continue;
    }
    Json paper = {{"documentType", kind}, {"documentId", newest->value("id", "")}};
    for (const char* key : {"documentNumber", "expiresAt"})
      if (newest->contains(key) && (*newest)[key].is_string()) paper[key] = (*newest)[key];
    // Cuts a full timestamp down to its day, so that it compares as text with today and soon.
    const std::string expires = newest->value("expiresAt", "").substr(0, 10);
    // No expiry counts as valid. A paper ending today or in exactly 30 days is expiring; one that
    // ended yesterday is expired.
    paper["status"] = expires.empty() || expires > soon ? "valid" : expires < today ? "expired" : "expiring";
    list.push_back(std::move(paper));
  }
  return Json{{"papers", list}};
}

Json papersSummary() {
  // From the worst state down, as the papers chip reads them.
  const char* const worst[] = {"expired", "missing", "expiring"};
  Json list = Json::array();
  for (const nlohmann::json& vehicle : vehicles()) {
    const std::string id = vehicle.value("id", "");
    std::map<std::string, int> counts;
    const Json papers = vehiclePapers(id);
    for (const Json& paper : papers["papers"]) ++counts[paper.value("status", "")];
    // The first status of the list with a count sets the state, and the later ones then find it
    // changed: two expiring papers and one missing give "missing".
    std::string state = "valid";
    for (const char* status : worst)
      if (counts[status] > 0 && state == "valid") state = status;
    // operator[] gives 0 for a status not met, so the three numbers are present for each vehicle.
    list.push_back({{"vehicleId", id},
                    {"worst", state},
                    {"expired", counts["expired"]},
                    {"expiring", counts["expiring"]},
                    {"missing", counts["missing"]}});
  }
  return {{"vehicles", list}};
}

// The paper must bring its own id and documentType, by which the lookups find it; the owner and
// time are overwritten here. Being appended, it becomes the newest of its kind in vehiclePapers.
void fileVehiclePaper(const std::string& vehicleId, Json paper) {
  paper["organizationId"] = kOrg;
  paper["entityType"] = "vehicle";
  paper["entityId"] = vehicleId;
  paper["createdAt"] = isoAgo(0);
  thePapers()->documents.push_back(std::move(paper));
}

void addDocuments(testsupport::LoopbackServer& server, const std::string& api) {
  const std::shared_ptr<Papers> papers = thePapers();
  server.on("GET", api + "/fleet-documents",
            [papers](const RecordedRequest& request) { return list(*papers, request); });
  server.on("POST", api + "/fleet-documents",
            [papers](const RecordedRequest& request) { return create(*papers, request); });
  server.on("*", api + "/fleet-documents/*",
            [papers, api](const RecordedRequest& request) { return onDocument(*papers, request, api); });
  server.on("POST", api + "/uploads", LoopbackReply::json(404, R"({"error":"not_in_demo"})"));
}

}  // namespace demo
