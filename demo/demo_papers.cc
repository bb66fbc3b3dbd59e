/*
 * Keeps the papers people send with their scans, and lets staff decide on them. addPapers creates
 * one Papers store, filled with four examples, and shares it among its handlers. An upload enters
 * as pending, which puts it both in the sender's own list and in the staff list; a decision
 * changes that same record, so the sender reads the outcome on the next GET. The store grows at
 * its end, and nothing is removed from it.
 */
#include "demo_papers.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "demo_common.h"
#include "support/form_parts.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// One sent paper with its file and whose it is.
struct Paper {
  // What the clients see. Owner and bytes stay outside it, so the lists can send records as they
  // are without the scans.
  Json record;
  std::string owner;  // "u-demo" or "u-admin"
  std::string bytes;
};

// A small picture of a card, drawn once, for the papers already sent at the start.
std::string drawnCard() {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 480, 300);
  gdk_pixbuf_fill(pixbuf, 0xE2E8F0FF);
  // A subpixbuf shares its parent's pixels, so filling it paints that rectangle of the card.
  // Releasing it drops only the view.
  GdkPixbuf* band = gdk_pixbuf_new_subpixbuf(pixbuf, 0, 0, 480, 60);
  gdk_pixbuf_fill(band, 0x1D4ED8FF);
  g_object_unref(band);
  GdkPixbuf* photo = gdk_pixbuf_new_subpixbuf(pixbuf, 30, 90, 120, 160);
  gdk_pixbuf_fill(photo, 0x94A3B8FF);
  g_object_unref(photo);
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string bytes;
  // The size is passed along because JPEG data holds zero bytes. If the encoding fails, the papers
  // start with an empty file.
  if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "85", nullptr))
    bytes.assign(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

struct Papers {
  std::vector<Paper> sent;
  int next = 1;

  Papers() {
    // One picture serves three of the examples. That works because add does not compare files;
    // only the upload route refuses duplicates.
    const std::string card = drawnCard();
    add("u-demo", {{"kind", "id_card"}, {"status", "approved"}, {"number", "109850312"}, {"expiresAt", "2031-04-30"},
                   {"mimeType", "image/jpeg"}},
        card);
    add("u-demo", {{"kind", "vehicle_insurance"}, {"status", "rejected"}, {"number", "AX-55102"},
                   {"expiresAt", "2026-12-31"}, {"rejectReason", "The expiry date cannot be read"},
                   {"mimeType", "image/jpeg"}, {"vehicleId", "v1"}, {"vehicleName", "Malaxeur 1"}},
        card);
    // This owner matches neither account that ownerOf can return, so these papers appear in the
    // staff list but in no one's own list.
    add("u-driver7", {{"kind", "driving_licence"}, {"status", "pending"}, {"number", "DZ-0455-19"}, {"category", "C"},
                      {"expiresAt", "2029-06-15"}, {"mimeType", "image/jpeg"}},
        card);
    add("u-driver7", {{"kind", "vehicle_inspection"}, {"status", "pending"}, {"number", "CT-2207"},
                      {"expiresAt", "2027-03-01"}, {"mimeType", "application/pdf"}, {"vehicleId", "v8"},
                      {"vehicleName", "Malaxeur 2"}},
        "%PDF-1.4\n%%EOF\n");
  }

  // Sets the id and the person's name itself, over anything in the record. The examples take pp-1
  // to pp-4, so the first upload becomes pp-5.
  void add(const std::string& owner, Json record, std::string bytes) {
    record["id"] = "pp-" + std::to_string(next++);
    record["personName"] = owner == "u-demo" ? "Samir Haddad" : owner == "u-admin" ? "Nadia Benali" : "Karim Mansouri";
    sent.push_back({std::move(record), owner, std::move(bytes)});
  }
  // The pointer leads into the vector and is valid only until the next add, which may move the
  // papers. Null means an unknown id.
  Paper* find(const std::string& id) {
    for (Paper& paper : sent)
      if (paper.record.value("id", "") == id) return &paper;
    return nullptr;
  }
};

// Whoever is not an administrator counts as u-demo.
std::string ownerOf(const RecordedRequest& request) { return isAdministrator(request) ? "u-admin" : "u-demo"; }

// The papers of one account, the newest of each kind first so that the card shows it.
Json ownPapers(const Papers& papers, const std::string& owner) {
  Json list = Json::array();
  for (auto it = papers.sent.rbegin(); it != papers.sent.rend(); ++it)
    if (it->owner == owner) list.push_back(it->record);
  return list;
}

// Also the source of the vehicle name that an upload gets, so the ids here must be the ones the
// client offers.
Json trucksOf(const std::string& owner) {
  if (owner == "u-admin") return Json::array();
  return Json::array({{{"id", "v1"}, {"name", "Malaxeur 1"}}, {{"id", "v15"}, {"name", "Malaxeur 3"}}});
}

// A missing part and an empty one both give an empty text; where the difference matters, callers
// ask partNamed.
std::string partText(const std::vector<testsupport::FormPart>& parts, const std::string& name) {
  const testsupport::FormPart* part = testsupport::partNamed(parts, name);
  return part ? part->bytes : std::string();
}

}  // namespace

void addPapers(testsupport::LoopbackServer& server, const std::string& api) {
  auto papers = std::make_shared<Papers>();
  server.on("GET", api + "/profile/papers", [papers](const RecordedRequest& request) {
    const std::string owner = ownerOf(request);
    Json answer = {{"required", Json::array({"id_card", "driving_licence", "medical_certificate"})},
                   {"papers", ownPapers(*papers, owner)},
                   {"trucks", trucksOf(owner)}};
    return LoopbackReply::json(200, answer.dump());
  });
  server.on("POST", api + "/profile/papers", [papers](const RecordedRequest& request) {
    const std::vector<testsupport::FormPart> parts = testsupport::formPartsOf(request);
    const testsupport::FormPart* file = testsupport::partNamed(parts, "file");
    const std::string kind = partText(parts, "kind");
    if (!file || file->bytes.empty() || kind.empty())
      return LoopbackReply::json(400, R"({"error":"invalid_paper","message":"A paper needs a kind and a file."})");
    // Compares the bytes with the papers of all owners and in each status, so after a refusal the
    // sender needs a new scan, not the same file again.
    for (const Paper& paper : papers->sent)
      if (paper.bytes == file->bytes)
        return LoopbackReply::json(409, R"({"error":"duplicate_file","message":"This file was already sent."})");
    Json record = {{"kind", kind}, {"status", "pending"}, {"mimeType", file->contentType.value_or("image/jpeg")}};
    // Fields that were not sent stay out of the record, while one sent empty is stored as an empty
    // text.
    for (const char* key : {"number", "category", "expiresAt"})
      if (testsupport::partNamed(parts, key)) record[key] = partText(parts, key);
    const std::string vehicleId = partText(parts, "vehicleId");
    const std::string owner = ownerOf(request);
    if (!vehicleId.empty()) {
      record["vehicleId"] = vehicleId;
      // A truck that is not in the account's list keeps its id in the record but gets no name.
      for (const Json& truck : trucksOf(owner))
        if (truck["id"] == vehicleId) record["vehicleName"] = truck["name"];
    }
    papers->add(owner, std::move(record), file->bytes);
    // add has just put the paper at the end, so the last record is the new one, with its id.
    return LoopbackReply::json(201, Json{{"paper", papers->sent.back().record}}.dump());
  });
  server.on("GET", api + "/profile/papers/*", [papers, api](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, api + "/profile/papers/");
    // Only the form id/file is served; other paths below the papers give the same 404 as an
    // unknown id.
    Paper* paper = parts.size() == 2 && parts[1] == "file" ? papers->find(parts[0]) : nullptr;
    if (!paper) return LoopbackReply::json(404, R"({"error":"not_found"})");
    LoopbackReply reply = LoopbackReply::json(200, "");
    reply.body = paper->bytes;
    reply.contentType = paper->record.value("mimeType", "application/octet-stream");
    return reply;
  });
  server.on("GET", api + "/staff-papers", [papers](const RecordedRequest&) {
    Json list = Json::array();
    // Runs from the oldest to the newest, the reverse of the sender's list. A decided paper drops
    // out because its status is no longer pending.
    for (const Paper& paper : papers->sent)
      if (paper.record.value("status", "") == "pending") list.push_back(paper.record);
    return LoopbackReply::json(200, Json{{"papers", list}}.dump());
  });
  server.on("POST", api + "/staff-papers/*", [papers, api](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, api + "/staff-papers/");
    Paper* paper = parts.size() == 2 ? papers->find(parts[0]) : nullptr;
    if (!paper) return LoopbackReply::json(404, R"({"error":"not_found"})");
    if (parts[1] == "approve") {
      paper->record["status"] = "approved";
      // Clears the reason of an earlier refusal, which would otherwise still show on an accepted
      // paper.
      paper->record.erase("rejectReason");
    } else if (parts[1] == "reject") {
      const Json body = bodyOf(request);
      const std::string reason = body.contains("reason") && body["reason"].is_string() ? body["reason"].get<std::string>() : "";
      // The length is in bytes, so "no" is refused and "bad" passes. A missing or non-text reason
      // counts as empty, and the record is untouched until this check has passed.
      if (reason.size() < 3) return LoopbackReply::json(400, R"({"error":"reason_required","message":"Give a reason."})");
      paper->record["status"] = "rejected";
      paper->record["rejectReason"] = reason;
    } else {
      return LoopbackReply::json(404, R"({"error":"not_found"})");
    }
    return LoopbackReply::json(200, Json{{"paper", paper->record}}.dump());
  });
}

}  // namespace demo
