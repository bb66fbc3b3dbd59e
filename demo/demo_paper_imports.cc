/*
 * Runs a paper import as a small state machine over JSON batches. A batch starts as a draft that
 * collects photos, analyze sorts them into groups and moves it to review, a PATCH applies the
 * user's edits and issues a token, and confirm files the chosen papers with the vehicle. One
 * wildcard handler takes these steps from the path and method, and passes other vehicle requests
 * on. Apart from reading and sending photos, each step on a batch must name its current version,
 * which rises with each change.
 */
#include "demo_paper_imports.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "demo_common.h"
#include "demo_documents.h"
#include "demo_fleet.h"
#include "support/form_parts.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// Shared by all calls of the handler through one pointer, and kept as long as the route is
// registered.
struct Imports {
  std::map<std::string, Json> batches;
  // Batches whose first confirmation has already lost its answer. A missing entry reads as false.
  std::map<std::string, bool> confirmAnswered;
  // One counter for batches, files and tokens, so their numbers run on together: the first batch
  // is imp-1 and its first photo f-2.
  int next = 1;
};

LoopbackReply batchReply(const Json& batch, int status = 200) {
  return LoopbackReply::json(status, Json{{"batch", batch}}.dump());
}

LoopbackReply refused(int status, const char* error, const char* message) {
  return LoopbackReply::json(status, Json{{"error", error}, {"message", message}}.dump());
}

// Copies just the three fields a batch shows. An unknown id gives a JSON null, which the caller
// turns into a 404.
Json vehicleOf(const std::string& id) {
  for (const Json& vehicle : vehicles())
    if (vehicle.value("id", "") == id) return {{"id", id}, {"name", vehicle["name"]}, {"plate", vehicle["plate"]}};
  return nullptr;
}

// Needed because the handler is registered for each method and path under the vehicles; without
// it, it would swallow the fleet's own requests.
LoopbackReply passOn() {
  LoopbackReply reply;
  reply.passOn = true;
  return reply;
}

// A group starts selected, with number and dates null until the reading or the user fills them in.
Json group(const std::string& id, const char* type, const char* status, double confidence, Json pages, Json plates,
           Json warnings) {
  return {{"id", id},
          {"documentType", type},
          {"documentNumber", nullptr},
          {"issuedAt", nullptr},
          {"expiresAt", nullptr},
          {"pages", std::move(pages)},
          {"plates", std::move(plates)},
          {"vins", Json::array()},
          {"warnings", std::move(warnings)},
          {"confidence", confidence},
          {"status", status},
          {"suggestedVehicle", nullptr},
          {"pairingConfirmed", false},
          {"selected", true}};
}

// Two papers from the photos: a registration from the first two, an insurance from the rest.
void readPhotos(Json& batch) {
  // With one photo, the registration has a front and the warning missing_back. With two it is
  // complete, and with four the insurance also appears, holding the third as "single" and the
  // fourth as "extra".
  const Json& files = batch["files"];
  Json groups = Json::array();
  const std::string plate = batch["vehicle"].value("plate", "");
  Json first = Json::array();
  for (std::size_t i = 0; i < files.size() && i < 2; ++i)
    first.push_back({{"fileId", files[i]["id"]}, {"side", i == 0 ? "front" : "back"}});
  Json registration = group("g1", "registration", "ready", 0.93, first, Json::array({plate}),
                            files.size() == 1 ? Json::array({"missing_back"}) : Json::array());
  // Takes at most five characters of the plate, so one that begins with 12345 gives CG-16-12345.
  registration["documentNumber"] = "CG-16-" + plate.substr(0, 5);
  registration["issuedAt"] = "2021-03-14";
  groups.push_back(std::move(registration));
  if (files.size() > 2) {
    Json rest = Json::array();
    for (std::size_t i = 2; i < files.size(); ++i)
      rest.push_back({{"fileId", files[i]["id"]}, {"side", i == 2 ? "single" : "extra"}});
    // Starts as needs_review, so confirm leaves it out until an edit settles it. Two or more pages
    // also bring verify_pairing, which asks the user to say that they belong together.
    Json insurance = group("g2", "insurance", "needs_review", 0.64, rest, Json::array(),
                           rest.size() > 1 ? Json::array({"low_confidence", "verify_pairing"})
                                           : Json::array({"low_confidence"}));
    insurance["expiresAt"] = "2026-12-31";
    groups.push_back(std::move(insurance));
  }
  // The groups are replaced as a whole, so analysing again drops earlier edits.
  batch["groups"] = std::move(groups);
  batch["status"] = "review";
}

void applyEdits(Json& batch, const Json& edits) {
  if (!edits.is_array()) return;
  for (const Json& edit : edits) {
    // Edits are matched by group id, and one for an unknown group is skipped while the others
    // still apply.
    Json* target = findById(batch["groups"], edit.value("id", ""));
    if (!target) continue;
    // Status, confidence, warnings and plates are not in this list, so a client cannot mark a
    // paper as ready by itself.
    for (const char* key : {"selected", "documentType", "documentNumber", "issuedAt", "expiresAt", "pairingConfirmed"})
      if (edit.contains(key)) (*target)[key] = edit[key];
    if (edit.contains("sides") && edit["sides"].is_array())
      for (const Json& side : edit["sides"])
        for (Json& page : (*target)["pages"])
          if (page["fileId"] == side.value("fileId", "")) page["side"] = side.value("side", "unknown");
    // The user's review settles a paper to check, once its pages are confirmed together.
    const Json& warnings = (*target)["warnings"];
    const bool pairing = std::find(warnings.begin(), warnings.end(), Json("verify_pairing")) != warnings.end();
    // Read after the edit has been applied, so a pairingConfirmed sent in the same edit counts. An
    // insurance of one page has no such warning, and an edit that leaves it selected is enough.
    const bool pairingOk = !pairing || (*target).value("pairingConfirmed", false);
    if ((*target)["status"] == "needs_review" && (*target).value("selected", false) && pairingOk) (*target)["status"] = "ready";
  }
}

}  // namespace

void addPaperImports(testsupport::LoopbackServer& server, const std::string& api) {
  auto imports = std::make_shared<Imports>();
  const std::string prefix = api + "/vehicles/";
  server.on("*", prefix + "*", [imports, prefix](const RecordedRequest& request) {
    // For v1/document-imports/imp-1/confirm the parts are the vehicle, the fixed word, the batch
    // and the action. Two parts mean the collection, three the batch itself.
    const std::vector<std::string> parts = segmentsAfter(request.path, prefix);
    if (parts.size() < 2 || parts[1] != "document-imports") return passOn();
    const std::string& vehicleId = parts[0];
    if (parts.size() == 2) {
      if (request.method != "POST") return passOn();
      Json vehicle = vehicleOf(vehicleId);
      if (vehicle.is_null()) return refused(404, "not_found", "No such vehicle.");
      const std::string id = "imp-" + std::to_string(imports->next++);
      Json batch = {{"id", id},          {"vehicleId", vehicleId},   {"status", "draft"},     {"version", 1},
                    {"vehicle", vehicle}, {"files", Json::array()}, {"groups", Json::array()}};
      imports->batches[id] = batch;
      return batchReply(batch, 201);
    }
    auto found = imports->batches.find(parts[2]);
    // A batch asked for under another vehicle is answered like one that does not exist.
    if (found == imports->batches.end() || found->second["vehicleId"] != vehicleId)
      return refused(404, "not_found", "No such import.");
    // A reference into the map, so the changes below are kept without storing the batch again.
    Json& batch = found->second;
    const std::string action = parts.size() > 3 ? parts[3] : "";
    if (request.method == "GET" && action.empty()) return batchReply(batch);
    if (action == "files" && request.method == "POST") {
      // Photos are taken only before the reading, since the groups refer to the files known at
      // that time.
      if (batch["status"] != "draft") return refused(409, "batch_closed", "This import no longer takes photos.");
      const std::vector<testsupport::FormPart> form = testsupport::formPartsOf(request);
      const testsupport::FormPart* file = testsupport::partNamed(form, "file");
      if (!file || file->bytes.empty()) return refused(400, "file_required", "A photo is needed.");
      batch["files"].push_back({{"id", "f-" + std::to_string(imports->next++)}, {"name", file->fileName.value_or("")}});
      // Uploads need no expectedVersion but still raise the version: after two photos a new batch
      // stands at 3, and analyze must send that number.
      batch["version"] = batch["version"].get<int>() + 1;
      return batchReply(batch);
    }
    const Json body = bodyOf(request);
    // Versions start at 1, so the default of -1 makes a request without expectedVersion fail here.
    if (body.value("expectedVersion", -1) != batch["version"].get<int>())
      return refused(409, "version_conflict", "The import changed meanwhile.");
    if (action == "analyze" && request.method == "POST") {
      readPhotos(batch);
    } else if (action.empty() && request.method == "PATCH") {
      applyEdits(batch, body.value("groups", Json::array()));
      batch["status"] = "prepared";
      // This branch returns its own answer with the token, so it raises the version itself instead
      // of reaching the common step at the end.
      batch["version"] = batch["version"].get<int>() + 1;
      // Each preparation issues a new token, which makes the one before it useless for confirming.
      batch["token"] = "tok-" + std::to_string(imports->next++);
      Json answer = {{"batch", batch}, {"token", batch["token"]}};
      return LoopbackReply::json(200, answer.dump());
    } else if (action == "confirm" && request.method == "POST") {
      // Confirming moves the batch on to executed, so a repeat cannot file the papers twice. A
      // repeat with the old version already stops at the version check, and one with the new
      // version stops here.
      if (batch["status"] != "prepared" || body.value("token", "") != batch.value("token", ""))
        return refused(409, "token_invalid", "Prepare the filing again.");
      Json documents = Json::array();
      for (const Json& g : batch["groups"])
        if (g.value("selected", false) && g["status"] == "ready") {
          Json paper = {{"id", "doc-" + batch["id"].get<std::string>() + "-" + g["id"].get<std::string>()},
                        {"documentType", g["documentType"]}};
          // The list takes a copy now, so the result names each paper by id and type only; the
          // number and dates added below go just to the vehicle's papers.
          documents.push_back(paper);
          // The filed paper joins the vehicle's papers, with what the review settled.
          for (const char* key : {"documentNumber", "issuedAt", "expiresAt"})
            if (g.contains(key) && g[key].is_string() && !g[key].get<std::string>().empty()) paper[key] = g[key];
          fileVehiclePaper(batch.value("vehicleId", ""), std::move(paper));
        }
      batch["status"] = "executed";
      batch["result"] = {{"count", documents.size()}, {"documents", documents}};
    } else if (action == "cancel" && request.method == "POST") {
      batch["status"] = "cancelled";
    } else {
      return refused(404, "not_found", "No such action.");
    }
    // Reached by analyze, confirm and cancel once they have succeeded; refusals return earlier and
    // leave the version alone.
    batch["version"] = batch["version"].get<int>() + 1;
    LoopbackReply reply = batchReply(batch);
    const std::string batchId = batch["id"].get<std::string>();
    // By now the papers are filed and the batch is executed, so only the answer is lost. Reading
    // the batch afterwards shows its status and result.
    if (action == "confirm" && !imports->confirmAnswered[batchId]) {
      imports->confirmAnswered[batchId] = true;
      reply.dropConnection = true;
    }
    return reply;
  });
}

}  // namespace demo
