// The attachments of purchase requests, orders and invoices without a screen: reading the
// list, the names and types a picked file is sent under, and which way a file goes (one
// multipart POST below 1 MiB, the resumable upload from 1 MiB, back to the multipart POST
// when the server offers no session) with its fields in order.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/support/supply_backend.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/office/purchase_attachment.h"
#include "data/office/purchase_attachment_upload.h"
#include "support/form_parts.h"
#include "support/zone_guard.h"

namespace {

using app::office::PurchaseAttachment;
using app::office::PurchaseAttachmentParent;
using app::office::PurchaseAttachmentTarget;
using testsupport::LoopbackReply;

// Reads attachment lists and sends files to a scripted backend, then inspects the requests that
// arrived. An upload takes a target, made of an id and a parent kind, along with the file's name,
// type and bytes and the fields built by attachmentFields; the number of bytes decides whether a
// session is opened at /uploads or the form is posted straight to the parent's path. Each upload
// test sets its replies before it starts the upload, and runSync returns once the upload has
// ended, so the recorded requests are complete when they are counted.
TEST(PurchaseAttachments, ListReading) {
  // Needed before the list is parsed: 07:04 UTC is 08:04 in Algiers, and the hour checked below
  // would differ in another zone.
  testsupport::ZoneGuard zone("Africa/Algiers");
  // Four rows: a full one, one with hardly any keys, one with nulls and a date that cannot be
  // read, and a text that is skipped.
  const auto list = PurchaseAttachment::parseList(fw::Json::parse(R"({"attachments": [
      {"id": "a1", "kind": "paper_form", "mimeType": "application/pdf", "sizeBytes": 1025,
       "createdAt": "2026-03-05T07:04:00Z"},
      {"id": 7, "sizeBytes": 2.9},
      {"id": "a3", "kind": null, "sizeBytes": null, "createdAt": "yesterday"},
      "not a row"]})"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].kind, "paper_form");
  EXPECT_TRUE(list[0].isPdf());
  EXPECT_EQ(list[0].sizeBytes, 1025);
  ASSERT_TRUE(list[0].createdAt);
  EXPECT_EQ(list[0].createdAt->get_hour(), 8) << "turned into local time";
  EXPECT_EQ(list[1].id, "7");
  EXPECT_EQ(list[1].kind, "other") << "no kind is kind other";
  EXPECT_EQ(list[1].mimeType, "");
  // The fraction is cut off, not rounded: 2.9 gives 2.
  EXPECT_EQ(list[1].sizeBytes, 2) << "the whole part";
  EXPECT_FALSE(list[1].isPdf());
  EXPECT_EQ(list[2].kind, "other");
  // A null size reads as 0 and a date that cannot be read stays empty; neither costs the row.
  EXPECT_EQ(list[2].sizeBytes, 0);
  EXPECT_FALSE(list[2].createdAt);
  // An "attachments" value that is not an array gives an empty list, not an error.
  EXPECT_TRUE(PurchaseAttachment::parseList(fw::Json::parse(R"({"attachments": {}})")).empty());

  // Sizes of any other type are stricter than null: text, a boolean, an array or an object throws,
  // even where the text holds a number.
  for (const char* size : {R"("12")", "true", "[]", "{}"}) {
    SCOPED_TRACE(size);
    // The first row is valid, which shows that one bad size loses the good rows as well.
    const std::string body = std::string(R"({"attachments": [{"id": "a1", "sizeBytes": 1}, {"id": "a2", "sizeBytes": )") +
                             size + "}]}";
    EXPECT_THROW(PurchaseAttachment::parseList(fw::Json::parse(body)), std::runtime_error) << "the whole list fails";
  }
}

TEST(PurchaseAttachments, SizesInKilobytesRoundUp) {
  // A started kilobyte counts as a whole one: 1024 bytes is 1, 1025 is 2, and only an empty file
  // shows 0.
  const std::vector<std::pair<std::int64_t, std::int64_t>> table{{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {2048, 2}};
  for (const auto& [bytes, kb] : table) {
    PurchaseAttachment attachment;
    attachment.sizeBytes = bytes;
    EXPECT_EQ(attachment.sizeKb(), kb) << bytes;
  }
}

TEST(PurchaseAttachments, TargetsAndPaths) {
  struct Case {
    PurchaseAttachmentParent parent;
    std::string target;
    std::string path;
  };
  // The request's target name does not mention its parent, unlike the other two. The id is escaped
  // into a single path segment, so the slash in "r/1 a" becomes %2F and cannot split the path.
  const std::vector<Case> table{
      {PurchaseAttachmentParent::request, "purchase_attachment", "/purchasing/requests/r%2F1%20a/attachments"},
      {PurchaseAttachmentParent::order, "purchase_order_attachment", "/purchasing/orders/r%2F1%20a/attachments"},
      {PurchaseAttachmentParent::invoice, "supplier_invoice_attachment", "/purchasing/invoices/r%2F1%20a/attachments"},
  };
  for (const Case& c : table) {
    EXPECT_EQ(app::office::uploadTarget(c.parent), c.target);
    EXPECT_EQ(app::office::attachmentsPath({"r/1 a", c.parent}), c.path);
  }
  // Two dots contain nothing to escape and would mean the level above in a path, so such an id
  // throws.
  EXPECT_THROW(app::office::attachmentsPath({"..", PurchaseAttachmentParent::order}), std::invalid_argument);
  // The same id under another parent is another target.
  EXPECT_NE((PurchaseAttachmentTarget{"1", PurchaseAttachmentParent::order}),
            (PurchaseAttachmentTarget{"1", PurchaseAttachmentParent::invoice}));
}

TEST(PurchaseAttachments, NamesAndContentTypes) {
  struct Case {
    const char* picked;
    const char* name;
    const char* type;
  };
  // Nothing of the picked name is sent but its kind of ending: "picked-1" disappears, ".PNG"
  // becomes "png" and ".jpeg" becomes "jpg". The path "/tmp/png" has no dot, so it does not count
  // as a PNG.
  const std::vector<Case> table{
      {"/tmp/scan.PNG", "paper_form.png", "image/png"},
      {"/tmp/picked-1.png", "paper_form.png", "image/png"},
      {"/tmp/a.jpeg", "paper_form.jpg", "image/jpeg"},
      {"/tmp/b.webp", "paper_form.jpg", "image/jpeg"},
      {"/tmp/png", "paper_form.jpg", "image/jpeg"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.picked);
    const std::string name = app::office::attachmentFileName("paper_form", c.picked);
    EXPECT_EQ(name, c.name);
    // The type is taken from the name that will be sent, not from the picked path, which keeps the
    // two in agreement.
    EXPECT_EQ(app::office::attachmentContentType(name), c.type);
  }
  EXPECT_EQ(app::office::attachmentContentType("quote.PDF"), "application/pdf");
}

// The capture record of a picked file, with or without a position.
app::CaptureMeta meta(bool positioned) {
  app::CaptureMeta m;
  m.captureSource = "file";
  m.capturedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1767254400));
  m.osVersion = "6.1";
  m.appVersion = "1.0.32";
  // Without a position the three values stay unset, and attachmentFields then leaves out the
  // coordinates.
  if (positioned) {
    m.latitude = 36.75;
    m.longitude = 3.05;
    // More decimals than are sent: the form carries 12.3.
    m.accuracyM = 12.345;
  }
  return m;
}

TEST(PurchaseAttachments, SmallFilesGoInOneMultipartPost) {
  apptest::SupplyBackend backend;
  backend.server.on("POST", backend.api("/purchasing/orders/o%2F1/attachments"),
                    LoopbackReply::json(201, R"({"attachment": {"id": "x"}})"));
  // One byte below 1 MiB (1048576), the largest size that still goes in a single POST.
  const std::string bytes(1048575, 'x');
  fw::runSync(app::office::uploadPurchaseAttachment(
      backend.container().read(app::apiProvider), {"o/1", PurchaseAttachmentParent::order}, "delivery_note.jpg",
      "image/jpeg", bytes, app::office::attachmentFields("delivery_note", "id-1", meta(true))));
  ASSERT_EQ(backend.server.requests().size(), 1u) << "no session for a file under 1 MiB";
  const auto& post = backend.server.requests().front();
  EXPECT_EQ(post.rawQuery, "") << "no organisation";
  EXPECT_FALSE(post.header("Idempotency-Key"));
  const auto parts = testsupport::formPartsOf(post);
  // The order is part of the check: kind and id first, the position after the capture details, the
  // file last.
  EXPECT_EQ(testsupport::namesOf(parts),
            (std::vector<std::string>{"kind", "id", "captureSource", "capturedAt", "devicePlatform", "osVersion",
                                      "appProfile", "appVersion", "latitude", "longitude", "accuracyM", "file"}));
  EXPECT_EQ(testsupport::partNamed(parts, "kind")->bytes, "delivery_note");
  EXPECT_EQ(testsupport::partNamed(parts, "captureSource")->bytes, "file");
  // Not set in meta(); the platform is added when the fields are made or sent.
  EXPECT_EQ(testsupport::partNamed(parts, "devicePlatform")->bytes, "linux");
  EXPECT_EQ(testsupport::partNamed(parts, "accuracyM")->bytes, "12.3");
  const auto* file = testsupport::partNamed(parts, "file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileName, "delivery_note.jpg");
  EXPECT_EQ(file->contentType, "image/jpeg");
  // Compares lengths only, so a mismatch does not print a megabyte of text.
  EXPECT_EQ(file->bytes.size(), bytes.size());
}

TEST(PurchaseAttachments, LargeFilesOpenAnUploadAndFallBackWhenNoneIsOffered) {
  apptest::SupplyBackend backend;
  // A 404 here means that no sessions are offered, and the upload goes on with the form. Any size
  // from 1 MiB tries this address first.
  backend.server.on("POST", backend.api("/uploads"), LoopbackReply::json(404, R"({"error": "not_found"})"));
  backend.server.on("POST", backend.api("/purchasing/requests/r1/attachments"), LoopbackReply::json(201, "{}"));
  fw::runSync(app::office::uploadPurchaseAttachment(
      backend.container().read(app::apiProvider), {"r1", PurchaseAttachmentParent::request}, "receipt.png",
      "image/png", std::string(1048576, 'x'), app::office::attachmentFields("receipt", "id-2", meta(false))));
  ASSERT_EQ(backend.server.requests().size(), 2u);
  // The session carries the same fields as a nested JSON object that the form carries as separate
  // parts.
  const auto session = nlohmann::json::parse(backend.server.requests()[0].body);
  EXPECT_EQ(session["target"], "purchase_attachment");
  EXPECT_EQ(session["targetId"], "r1");
  EXPECT_EQ(session["filename"], "receipt.png");
  EXPECT_EQ(session["mimeType"], "image/png");
  EXPECT_EQ(session["fields"]["kind"], "receipt");
  EXPECT_EQ(session["fields"]["id"], "id-2");
  EXPECT_FALSE(session["fields"].contains("latitude")) << "no position, no coordinates";
  // The second request is the fallback, which must hold the file itself and its type again.
  const auto parts = testsupport::formPartsOf(backend.server.requests()[1]);
  EXPECT_EQ(testsupport::namesOf(parts).back(), "file");
  EXPECT_EQ(testsupport::partNamed(parts, "file")->contentType, "image/png");
}

TEST(PurchaseAttachments, LargeFilesGoInPiecesWhenASessionIsOffered) {
  apptest::SupplyBackend backend;
  backend.server.on("POST", backend.api("/uploads"), LoopbackReply::json(201, R"({"uploadId": "u1"})"));
  // The reply confirms all 1048576 bytes, so a single PUT is enough before the upload is
  // completed.
  backend.server.on("PUT", backend.api("/uploads/u1"), LoopbackReply::json(200, R"({"received": 1048576})"));
  backend.server.on("POST", backend.api("/uploads/u1/complete"), LoopbackReply::json(200, R"({"id": "a9"})"));
  fw::runSync(app::office::uploadPurchaseAttachment(
      backend.container().read(app::apiProvider), {"i1", PurchaseAttachmentParent::invoice}, "invoice.jpg",
      "image/jpeg", std::string(1048576, 'x'), app::office::attachmentFields("invoice", "id-3", meta(false))));
  EXPECT_EQ(backend.server.countOf("PUT", backend.api("/uploads/u1")), 1u);
  EXPECT_EQ(backend.server.countOf("POST", backend.api("/uploads/u1/complete")), 1u);
  // Once the session is completed nothing may go to the parent's own path, or the file would be
  // attached twice.
  EXPECT_EQ(backend.server.countOf("POST", backend.api("/purchasing/invoices/i1/attachments")), 0u);
  EXPECT_EQ(nlohmann::json::parse(backend.server.requests()[0].body)["target"], "supplier_invoice_attachment");
}

TEST(PurchaseAttachments, FailuresOfEitherWay) {
  {
    // A small file never opens a session, so the refusal comes from the form's own address and
    // reaches the caller as an HttpException.
    apptest::SupplyBackend backend;
    backend.server.on("POST", backend.api("/purchasing/requests/r1/attachments"),
                      LoopbackReply::json(409, R"({"error": "duplicate_file"})"));
    EXPECT_THROW(fw::runSync(app::office::uploadPurchaseAttachment(
                     backend.container().read(app::apiProvider), {"r1", PurchaseAttachmentParent::request},
                     "paper_form.jpg", "image/jpeg", "small", {})),
                 fw::HttpException);
  }
  apptest::SupplyBackend backend;
  // The same refusal, now when the session is opened. Unlike a 404 it is an answer about the file,
  // so it must end the upload.
  backend.server.on("POST", backend.api("/uploads"), LoopbackReply::json(409, R"({"error": "duplicate_file"})"));
  try {
    fw::runSync(app::office::uploadPurchaseAttachment(backend.container().read(app::apiProvider),
                                                      {"r1", PurchaseAttachmentParent::request}, "paper_form.jpg",
                                                      "image/jpeg", std::string(1048576, 'x'), {}));
    // Reached only if nothing was thrown; without it an upload that quietly succeeded would skip
    // the checks in the handler.
    ADD_FAILURE() << "no failure";
  } catch (const app::ApiFailure& failure) {
    // The failure keeps the server's status and its error code, so a caller can tell a duplicate
    // from other refusals.
    EXPECT_EQ(failure.statusCode(), 409);
    EXPECT_EQ(failure.error(), "duplicate_file");
  }
  EXPECT_EQ(backend.server.countOf("POST", backend.api("/purchasing/requests/r1/attachments")), 0u)
      << "a refused session is no reason to send it again in one piece";
}

}  // namespace
