/*
 * Checks how update answers are verified and judged, and how download addresses, local file names,
 * old downloads and file hashes are handled. Most answer tests start from one good release, change
 * a field, sign the result with a fresh key and pass it straight to verifyResponse(). That yields
 * a found update, an up-to-date result or a thrown UpdateRejected, whose reason and detail are
 * compared. Whether a field is changed before or after signing decides which check is reached, so
 * the order of those steps matters. Only the test of check() fetches an answer over the loopback
 * server.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include "app/updates/temp_folder.h"
#include "app/updates/update_test_keys.h"
#include "features/updates/ed25519_update_verifier.h"
#include "features/updates/update_files.h"
#include "features/updates/update_rejected.h"
#include "features/updates/update_service.h"

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using updatetest::TempFolder;
using updatetest::TestSigner;
namespace fs = std::filesystem;

namespace {

// The SHA-256 of the four bytes "test", which the file hash test relies on. The release tests only
// need a well-formed hash of 64 hex digits.
constexpr const char* kHash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// The good release that the tests vary. Its build 58 is one above the default running build 57, so
// it is accepted as an update until a test changes something.
fw::Json releaseJson() {
  return fw::Json::parse(R"({"app":"operations","platform":"linux","channel":"stable","version":"1.4.0",
    "versionCode":58,"url":"/files/tolbrenn-1.4.0.AppImage","sha256":")" +
                         std::string(kHash) +
                         R"(","sizeBytes":1024,"fileName":"tolbrenn.AppImage","notes":{"en":"Faster maps"}})");
}

class UpdateServiceTest : public ::testing::Test {
 public:
  // Without a verifier argument the service trusts the fixture's signer, so this helper cannot
  // make a service that lacks one; tests that need that fill in the options themselves. The
  // service keeps a plain pointer to api and a lambda over `this`, so it must not outlive the
  // fixture.
  app::UpdateService makeService(std::int64_t build = 57, std::optional<app::Ed25519UpdateVerifier> verifier = {}) {
    app::UpdateService::Options o;
    o.versionCode = build;
    o.apiOrigin = server.baseUrl();
    o.verifier = verifier ? verifier : app::Ed25519UpdateVerifier::fromBase64(signer.publicKeyBase64());
    o.api = &api;
    o.platformUpdatesDir = [this] { return folder.path(); };
    return app::UpdateService(std::move(o));
  }

  // Returns the rejection so that callers can compare its reason and detail. If the answer is
  // accepted, the failure is recorded and a placeholder is returned, whose "<accepted>" detail
  // also fails the caller's comparison. Any other exception passes through and fails the test.
  app::UpdateRejected rejectionOf(const fw::Json& answer) {
    auto service = makeService();
    try {
      service.verifyResponse(answer);
    } catch (const app::UpdateRejected& e) {
      return e;
    }
    ADD_FAILURE() << "accepted: " << answer.dump();
    return app::UpdateRejected(app::UpdateRejectReason::malformed, "<accepted>");
  }

  // Declared before api, whose options take the server's address.
  LoopbackServer server;
  fw::HttpClient api{updatetest::apiOptions(server.url("/api/v1"))};
  TestSigner signer;
  TempFolder folder;
};

TEST(Ed25519UpdateVerifierTest, KeyTextsThatGiveNoVerifier) {
  TestSigner signer;
  const std::string key = signer.publicKeyBase64();
  // Blanks and line ends around the key are ignored.
  EXPECT_TRUE(app::Ed25519UpdateVerifier::fromBase64("  " + key + "\n"));
  // 32 bytes encode to 43 characters without padding. These bytes give no character that differs
  // between the two alphabets, so it is the missing "=" that is tried here.
  const std::string raw(32, '\x07');
  EXPECT_TRUE(
      app::Ed25519UpdateVerifier::fromBase64(TestSigner::base64(raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING)));
  // The last two are valid base64 but one byte short of and one byte over the 32 of an Ed25519
  // public key.
  for (const std::string& bad : {std::string(), std::string("   "), std::string("not base64 at all!"),
                                 TestSigner::base64(std::string(31, 'k')), TestSigner::base64(std::string(33, 'k'))})
    EXPECT_FALSE(app::Ed25519UpdateVerifier::fromBase64(bad)) << bad;
}

TEST(Ed25519UpdateVerifierTest, VerifiesOnlyItsOwnSignatureOverTheExactBytes) {
  TestSigner signer, other;
  const auto verifier = app::Ed25519UpdateVerifier::fromBase64(signer.publicKeyBase64());
  ASSERT_TRUE(verifier);
  // verify() takes the raw signature, so the base64 text is decoded here into the 64 bytes of an
  // Ed25519 signature.
  auto raw = [](const std::string& b64) {
    std::string out(64, '\0');
    std::size_t len = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(), b64.size(), nullptr, &len,
                      nullptr, sodium_base64_VARIANT_ORIGINAL);
    out.resize(len);
    return out;
  };
  EXPECT_TRUE(verifier->verify("payload", raw(signer.signBase64("payload"))));
  // One trailing space is enough to fail: the message is not trimmed or normalised before the
  // check.
  EXPECT_FALSE(verifier->verify("payload ", raw(signer.signBase64("payload"))));
  EXPECT_FALSE(verifier->verify("payload", raw(other.signBase64("payload"))));
  // A signature cut to 63 bytes must give false, not an exception.
  EXPECT_FALSE(verifier->verify("payload", raw(signer.signBase64("payload")).substr(0, 63)));
}

TEST_F(UpdateServiceTest, SignedAnswerForANewerBuildIsFound) {
  auto service = makeService();
  const fw::Json release = releaseJson();
  const auto result = service.verifyResponse(signer.answer(release, TestSigner::signedFieldsOf(release)));
  const auto* found = std::get_if<app::UpdateFound>(&result);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->update.release.version, "1.4.0");
  EXPECT_EQ(found->update.release.versionCode, 58);
  // The relative address is joined to the server's origin, without the /api/v1 prefix that the
  // client uses.
  EXPECT_EQ(found->update.downloadUrl, server.baseUrl() + "/files/tolbrenn-1.4.0.AppImage");
  EXPECT_FALSE(found->update.mandatory);
  // The release has only English notes, and a French reader gets those.
  EXPECT_EQ(found->update.release.notesFor("fr"), "Faster maps");
}

TEST_F(UpdateServiceTest, SameOrOlderBuildIsUpToDate) {
  const fw::Json release = releaseJson();
  const fw::Json answer = signer.answer(release, TestSigner::signedFieldsOf(release));
  // Build 58 is offered to builds 58 and 59: an equal number is not an update, and a lower one is
  // no downgrade offer.
  EXPECT_TRUE(std::holds_alternative<app::UpToDate>(makeService(58).verifyResponse(answer)));
  EXPECT_TRUE(std::holds_alternative<app::UpToDate>(makeService(59).verifyResponse(answer)));
  // A release that is not an object counts as nothing to offer, not as an error.
  fw::Json notAnObject = answer;
  notAnObject["release"] = "1.4.0";
  EXPECT_TRUE(std::holds_alternative<app::UpToDate>(makeService().verifyResponse(notAnObject)));
  fw::Json notAvailable = answer;
  // Only the boolean true announces an update; the string "true" does not.
  notAvailable["updateAvailable"] = "true";
  EXPECT_TRUE(std::holds_alternative<app::UpToDate>(makeService().verifyResponse(notAvailable)));
}

TEST_F(UpdateServiceTest, SignatureFailuresAreRejected) {
  const fw::Json release = releaseJson();
  const fw::Json good = signer.answer(release, TestSigner::signedFieldsOf(release));
  TestSigner other;
  struct Case {
    const char* name;
    fw::Json answer;
    app::UpdateRejectReason reason;
    std::string detail;
  };
  // Each case starts again from the good answer, so it carries one fault only. A missing signature
  // and a missing payload both report "unsigned", while a well-formed signature that does not
  // verify leaves the detail empty.
  std::vector<Case> cases;
  fw::Json a = good;
  a["signature"] = "";
  cases.push_back({"no signature", a, app::UpdateRejectReason::badSignature, "unsigned"});
  a = good;
  a.erase("signedPayload");
  cases.push_back({"no payload", a, app::UpdateRejectReason::badSignature, "unsigned"});
  a = good;
  a["signature"] = "%%%not-base64%%%";
  cases.push_back({"not base64", a, app::UpdateRejectReason::badSignature, "not base64"});
  a = good;
  // The payload would still parse to the same JSON, but the signature covers its exact text, so
  // the added space breaks it.
  a["signedPayload"] = good["signedPayload"].get<std::string>() + " ";
  cases.push_back({"tampered payload", a, app::UpdateRejectReason::badSignature, ""});
  cases.push_back({"other key", other.answer(release, TestSigner::signedFieldsOf(release)),
                   app::UpdateRejectReason::badSignature, ""});
  a = good;
  // The signature is valid here, so the answer gets past that check and is refused for its shape:
  // malformed, not badSignature.
  a["signedPayload"] = "[1,2]";
  a["signature"] = signer.signBase64("[1,2]");
  cases.push_back({"payload not an object", a, app::UpdateRejectReason::malformed, "signed payload"});
  for (const auto& c : cases) {
    const auto e = rejectionOf(c.answer);
    EXPECT_EQ(e.reason(), c.reason) << c.name;
    EXPECT_EQ(e.detail(), c.detail) << c.name;
  }
}

TEST_F(UpdateServiceTest, SignedValuesMustMatchTheRelease) {
  struct Case {
    const char* key;
    fw::Json signedValue;
    const char* expected;  // the rejected key, or "" when accepted
  };
  // The release stays good and one signed value differs. Numbers compare by value, so 58.0 matches
  // 58 while the string "58" does not. The altered hash keeps its length, 10 + 6 + 48 = 64 digits,
  // so it is a real mismatch and not a malformed hash. The last case signs a floor that the
  // release does not carry, which is a mismatch too.
  const std::vector<Case> cases = {
      {"versionCode", fw::Json("58"), "versionCode"},
      {"versionCode", fw::Json(58.0), ""},
      {"sha256", fw::Json(std::string(kHash).substr(0, 10) + "ABCDEF" + std::string(kHash).substr(16)), "sha256"},
      {"url", fw::Json("/files/evil.AppImage"), "url"},
      {"sizeBytes", fw::Json(2048), "sizeBytes"},
      {"minSupportedVersionCode", fw::Json(57), "minSupportedVersionCode"},
  };
  for (const auto& c : cases) {
    const fw::Json release = releaseJson();
    fw::Json signedPart = TestSigner::signedFieldsOf(release);
    signedPart[c.key] = c.signedValue;
    const fw::Json answer = signer.answer(release, signedPart);
    // Wrapped in a string because comparing two const char* would compare addresses.
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(std::holds_alternative<app::UpdateFound>(makeService().verifyResponse(answer))) << c.key;
      continue;
    }
    const auto e = rejectionOf(answer);
    EXPECT_EQ(e.reason(), app::UpdateRejectReason::payloadMismatch) << c.key;
    EXPECT_EQ(e.detail(), c.expected);
    // Pins the text of what() as well, which joins the reason and the detail.
    EXPECT_EQ(std::string(e.what()), "UpdateRejected(payloadMismatch: " + std::string(c.expected) + ")");
  }
  // A key left out of the signed payload is a mismatch too.
  const fw::Json release = releaseJson();
  fw::Json signedPart = TestSigner::signedFieldsOf(release);
  // Erased before signing, so the signature holds and only the comparison can object.
  signedPart.erase("url");
  EXPECT_EQ(rejectionOf(signer.answer(release, signedPart)).detail(), "url");
  // Upper-case hex in the signature against lower case in the release is the same hash.
  signedPart = TestSigner::signedFieldsOf(release);
  std::string upper = kHash;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  signedPart["sha256"] = upper;
  EXPECT_TRUE(
      std::holds_alternative<app::UpdateFound>(makeService().verifyResponse(signer.answer(release, signedPart))));
}

TEST_F(UpdateServiceTest, OnlyASignedFloorMakesAnUpdateMandatory) {
  fw::Json release = releaseJson();
  // signedFieldsOf() does not copy the floor, so it stays unsigned until a test adds it to the
  // signed part. An unsigned floor is not a mismatch, unlike a signed one that is absent from the
  // release.
  release["minSupportedVersionCode"] = 58;
  // Unsigned floor above the running build: shown in the release, never deciding.
  auto unsignedFloor = makeService().verifyResponse(signer.answer(release, TestSigner::signedFieldsOf(release)));
  ASSERT_TRUE(std::holds_alternative<app::UpdateFound>(unsignedFloor));
  EXPECT_FALSE(std::get<app::UpdateFound>(unsignedFloor).update.mandatory);
  EXPECT_EQ(std::get<app::UpdateFound>(unsignedFloor).update.release.minSupportedVersionCode, 58);

  fw::Json signedPart = TestSigner::signedFieldsOf(release);
  // Signed and above the running build, 58 against 57, so the update becomes mandatory.
  signedPart["minSupportedVersionCode"] = 58;
  auto signedFloor = makeService().verifyResponse(signer.answer(release, signedPart));
  ASSERT_TRUE(std::holds_alternative<app::UpdateFound>(signedFloor));
  EXPECT_TRUE(std::get<app::UpdateFound>(signedFloor).update.mandatory);
  // A floor equal to the running build still supports it: 57 is not below 57. The release gets the
  // same value on the next line, or the two would not match and the answer would be rejected.
  signedPart["minSupportedVersionCode"] = 57;
  release["minSupportedVersionCode"] = 57;
  auto atFloor = makeService().verifyResponse(signer.answer(release, signedPart));
  EXPECT_FALSE(std::get<app::UpdateFound>(atFloor).update.mandatory);
}

TEST_F(UpdateServiceTest, ReleasesForOthersOrWithoutAHashAreRejected) {
  struct Case {
    const char* key;
    fw::Json value;
    app::UpdateRejectReason reason;
    const char* detail;
  };
  // The detail names the offending value, except that a bad hash and a bad size share one text.
  const std::vector<Case> cases = {
      {"app", fw::Json("client"), app::UpdateRejectReason::wrongApp, "client"},
      {"platform", fw::Json("android"), app::UpdateRejectReason::wrongPlatform, "android"},
      {"sha256", fw::Json("abc"), app::UpdateRejectReason::malformed, "sha256/size"},
      {"sizeBytes", fw::Json(0), app::UpdateRejectReason::malformed, "sha256/size"},
      {"url", fw::Json("ftp://127.0.0.1/x"), app::UpdateRejectReason::badUrl, "ftp://127.0.0.1/x"},
  };
  for (const auto& c : cases) {
    fw::Json release = releaseJson();
    // Changed before signing, so signature and payload agree and the rejection comes from the
    // value itself.
    release[c.key] = c.value;
    const auto e = rejectionOf(signer.answer(release, TestSigner::signedFieldsOf(release)));
    EXPECT_EQ(e.reason(), c.reason) << c.key;
    EXPECT_EQ(e.detail(), c.detail) << c.key;
  }
}

TEST_F(UpdateServiceTest, CheckAsksTheServerOnlyWhenEnabled) {
  const fw::Json release = releaseJson();
  // A good answer is ready from the start, so the request count of zero below shows that the
  // disabled services never asked.
  server.on("GET", "/api/v1/app-updates",
            LoopbackReply::json(200, signer.answer(release, TestSigner::signedFieldsOf(release)).dump()));
  EXPECT_FALSE(app::Ed25519UpdateVerifier::fromBase64(""));
  // No verifier is set, and that alone disables updates although the build number is valid.
  app::UpdateService::Options o;
  o.versionCode = 57;
  o.api = &api;
  app::UpdateService disabled(std::move(o));
  EXPECT_TRUE(std::holds_alternative<app::UpdatesDisabled>(fw::runSync(disabled.check())));
  // The reverse case: a verifier is present, but build 0 disables the check.
  auto noBuild = makeService(0);
  EXPECT_TRUE(std::holds_alternative<app::UpdatesDisabled>(fw::runSync(noBuild.check())));
  EXPECT_EQ(server.requests().size(), 0u);

  auto service = makeService(57);
  const auto result = fw::runSync(service.check());
  EXPECT_TRUE(std::holds_alternative<app::UpdateFound>(result));
  // Must stop the test on failure, since the next line reads the first request.
  ASSERT_EQ(server.requests().size(), 1u);
  const auto& r = server.requests()[0];
  // The raw query is compared, so the order of the parameters counts as well.
  EXPECT_EQ(r.rawQuery, "app=operations&platform=linux&versionCode=57&channel=stable");
}

TEST_F(UpdateServiceTest, DownloadUrlsAreResolvedAgainstTheApiHost) {
  auto service = makeService();
  // Surrounding blanks are dropped before the address is resolved.
  EXPECT_EQ(service.resolveUrl("  /files/a.AppImage "), server.baseUrl() + "/files/a.AppImage");
  EXPECT_EQ(service.resolveUrl("https://cdn.example/a.AppImage"), "https://cdn.example/a.AppImage");
  EXPECT_EQ(service.resolveUrl("http://cdn.example/a"), "http://cdn.example/a");  // the API itself is plain HTTP
  // Refused are an address without a scheme, a scheme other than HTTP or HTTPS, a user name and
  // password in the address, a missing host and a path that does not begin with a slash. The
  // detail repeats the text as it was given.
  for (const char* bad :
       {"//cdn.example/a", "ftp://cdn.example/a", "https://user:pw@cdn.example/a", "https:///a", "files/a", ""}) {
    try {
      (void)service.resolveUrl(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const app::UpdateRejected& e) {
      EXPECT_EQ(e.reason(), app::UpdateRejectReason::badUrl) << bad;
      EXPECT_EQ(e.detail(), bad);
    }
  }
  app::UpdateService::Options o;
  // With an HTTPS origin the rule is stricter: plain HTTP downloads, accepted above, are refused.
  // The port stays part of the resolved address.
  o.apiOrigin = "https://api.example:8443";
  o.api = &api;
  app::UpdateService secure(std::move(o));
  EXPECT_EQ(secure.resolveUrl("/p/x"), "https://api.example:8443/p/x");
  EXPECT_THROW((void)secure.resolveUrl("http://cdn.example/a"), app::UpdateRejected);
}

TEST_F(UpdateServiceTest, LocalFileNamesKeepOnlySafeCharacters) {
  auto service = makeService();
  struct Case {
    std::string fileName, url, expected;
  };
  // The name is the build number, a dash and the cleaned file name. A blank file name gives way to
  // the last part of the URL path without its query, and "update" is used when nothing is left.
  // Slashes and blanks become underscores and leading dots are dropped, so "../my app.AppImage"
  // ends as "57-_my_app.AppImage" and cannot leave the folder. The é is two bytes in UTF-8 and
  // gives two underscores.
  const std::vector<Case> cases = {
      {"../my app.AppImage", "", "57-_my_app.AppImage"},
      {"", "https://h/dir/", "57-update"},
      {"  ", "https://h/dir/pkg-2.deb?x=1", "57-pkg-2.deb"},
      {"...", "", "57-update"},
      {"é.deb", "", "57-__.deb"},
  };
  for (const auto& c : cases) {
    app::UpdateRelease release;
    release.versionCode = 57;
    release.fileName = c.fileName;
    release.url = c.url;
    EXPECT_EQ(service.localFileName(release), c.expected) << c.fileName << " " << c.url;
  }
}

TEST_F(UpdateServiceTest, CleanupKeepsOnlyNewerBuilds) {
  // Only names that begin with a number above 57 and a dash may stay, and a partial download stays
  // with its build. The others have the running build's number, no number, or something in front
  // of it.
  for (const char* name : {"58-tolbrenn.AppImage", "58-tolbrenn.AppImage.part", "57-tolbrenn.AppImage",
                           "tolbrenn.AppImage", "-58.AppImage", "x58-a"})
    TempFolder::write(folder.path() / name, "bytes");
  // A directory goes even though its number is above the running build.
  fs::create_directory(folder.path() / "59-folder");
  makeService(57).cleanup();
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.path())) left.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"58-tolbrenn.AppImage", "58-tolbrenn.AppImage.part"}));

  app::UpdateService::Options o;
  o.versionCode = 57;
  // cleanup() must swallow a failing folder lookup, so that tidying up cannot stop its caller.
  o.platformUpdatesDir = []() -> fs::path { throw std::runtime_error("no folder"); };
  app::UpdateService unreachable(std::move(o));
  EXPECT_NO_THROW(unreachable.cleanup());
}

TEST(UpdateFilesTest, Sha256OfAFileIsItsLowerCaseHexDigest) {
  TempFolder folder;
  TempFolder::write(folder.path() / "f", "test");
  EXPECT_EQ(app::sha256OfFile(folder.path() / "f"), kHash);
  // An odd length over 3 MiB, so a hash that reads in blocks of even size needs a partial last
  // one. The expected digest is computed in one call over the whole string.
  const std::string big(3 * 1024 * 1024 + 7, 'z');
  TempFolder::write(folder.path() / "big", big);
  EXPECT_EQ(app::sha256OfFile(folder.path() / "big"), updatetest::sha256Hex(big));
  EXPECT_THROW(app::sha256OfFile(folder.path() / "missing"), fs::filesystem_error);
  // Hashed on a worker, the same digest and the same failure.
  EXPECT_EQ(fw::runSync(app::sha256OfFileOffLoop(folder.path() / "big")), updatetest::sha256Hex(big));
  // The exception raised on the worker has to travel through the task and come out of runSync with
  // its type kept.
  EXPECT_THROW(fw::runSync(app::sha256OfFileOffLoop(folder.path() / "missing")), fs::filesystem_error);
}

}  // namespace
