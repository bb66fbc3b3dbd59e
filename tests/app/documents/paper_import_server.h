/*
 * Plays the server for one import batch: serve() registers handlers on a loopback server, and they
 * change the fields of a single ImportServer and answer with the batch as it then stands. Status
 * goes from draft to review on analyze, prepared on the patch and executed on confirm. No handler
 * checks the current status or what the request says about it, so the order of calls is up to the
 * client under test. A test can set the fields beforehand and read the counters afterwards.
 */
#pragma once

// The server's side of one vehicle paper import batch for the import's tests: a scripted
// batch "b1" of vehicle "v1" with its state, what it stored and what it was sent.
#include <async/task.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/documents/vehicle_paper_import_controller.h"
#include "support/loopback_server.h"

namespace importtest {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

inline const std::string kBase = "/api/v1/vehicles/v1/document-imports";

// Needs a size of at least 12, because the header is copied over the zero bytes without a length
// check.
inline std::string jpegOf(std::size_t size) {
  std::string bytes(size, '\0');
  const unsigned char head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1};
  std::copy(std::begin(head), std::end(head), bytes.begin());
  return bytes;
}

// Takes the list by value so that the coroutine frame owns it until the task is awaited.
inline fw::Task<std::vector<app::PickedImportFile>> give(std::vector<app::PickedImportFile> files) { co_return files; }

inline app::PickedImportFile picked(std::string path, std::string bytes) {
  // Measured before the bytes are moved into the result.
  const auto length = static_cast<std::int64_t>(bytes.size());
  return {std::move(path), length, std::move(bytes)};
}

// The server's side of one batch: its state, and what it stored and was sent.
struct ImportServer {
  std::string status = "draft";
  std::int64_t version = 1;
  std::string vehicleId = "v1";
  Json files = Json::array();
  Json groups = Json::array();
  Json result = nullptr;
  int uploads = 0;
  int confirms = 0;
  bool loseNextUpload = false;
  bool loseNextConfirm = false;
  // Only the count reported by confirm: set to 1, the result still carries the two documents d0
  // and d1.
  int executedCount = 2;

  Json batch() const {
    Json b = {{"id", "b1"},       {"vehicleId", vehicleId}, {"status", status},  {"version", version},
              {"vehicle", {{"id", vehicleId}, {"name", "Malaxeur 1"}, {"plate", "123-45"}}},
              {"files", files}, {"groups", groups}};
    // The key is absent until a confirm has run.
    if (!result.is_null()) b["result"] = result;
    return b;
  }
  LoopbackReply answer() const { return LoopbackReply::json(200, Json{{"batch", batch()}}.dump()); }

  static Json group(const std::string& id, const std::string& status, bool selected) {
    return {{"id", id}, {"documentType", "insurance"}, {"documentNumber", "N-1"}, {"issuedAt", nullptr},
            {"expiresAt", "2027-01-01"}, {"pages", Json::array()}, {"plates", Json::array()},
            {"vins", Json::array()}, {"warnings", Json::array()}, {"confidence", 0.9}, {"status", status},
            {"pairingConfirmed", false}, {"selected", selected}};
  }

  // The handlers hold `this`, so the ImportServer must stay in place as long as the server may
  // call them.
  void serve(testsupport::LoopbackServer& server) {
    server.on("POST", kBase, [this](const RecordedRequest&) { return answer(); });
    server.on("GET", kBase + "/b1", [this](const RecordedRequest&) { return answer(); });
    server.on("POST", kBase + "/b1/files", [this](const RecordedRequest& r) {
      ++uploads;
      // The upload name is the part's file name.
      const auto at = r.body.find("filename=\"");
      // 10 is the length of `filename="`, so `filename="a.jpg"` yields a.jpg.
      const std::string name = r.body.substr(at + 10, r.body.find('"', at + 10) - at - 10);
      files.push_back({{"id", "f" + std::to_string(files.size() + 1)}, {"name", name}});
      ++version;
      // The file is already stored and the version raised, so the client sees a failure while a
      // later GET shows the file. The flag clears itself, so one upload is affected.
      if (loseNextUpload) {
        loseNextUpload = false;
        return LoopbackReply::json(502, R"({"error":"bad_gateway"})");
      }
      return answer();
    });
    server.on("POST", kBase + "/b1/analyze", [this](const RecordedRequest&) {
      status = "review";
      ++version;
      // The groups are fixed, whatever was uploaded; g2 stays at needs_review until the patch
      // makes every group ready.
      groups = Json::array({group("g1", "ready", true), group("g2", "needs_review", true)});
      return answer();
    });
    server.on("PATCH", kBase + "/b1", [this](const RecordedRequest&) {
      status = "prepared";
      ++version;
      for (Json& g : groups) g["status"] = "ready";
      return LoopbackReply::json(200, Json{{"batch", batch()}, {"token", "tok-1"}}.dump());
    });
    server.on("POST", kBase + "/b1/confirm", [this](const RecordedRequest&) {
      ++confirms;
      status = "executed";
      Json documents = Json::array();
      for (int i = 0; i < 2; ++i) documents.push_back({{"id", "d" + std::to_string(i)}});
      result = {{"documents", documents}, {"count", executedCount}};
      // As with uploads, the batch is already executed and counted when the 504 goes out.
      if (loseNextConfirm) {
        loseNextConfirm = false;
        return LoopbackReply::json(504, R"({"error":"gateway_timeout"})");
      }
      return answer();
    });
  }
};

}  // namespace importtest
