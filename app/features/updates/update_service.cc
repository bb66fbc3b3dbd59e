/*
 * Takes an update from the question "is there a newer build?" to a verified package on disk. check
 * sends the running build number and passes the answer to verifyResponse, which checks the
 * signature, compares the release with the signed payload and returns a VerifiedUpdate. download
 * fetches that update into a ".part" file and renames it once size and hash match. The build
 * number that localFileName puts before the first dash is what cleanup later reads to decide which
 * files stay. Refusals travel as UpdateRejected, while network and file errors pass through as
 * they are.
 */
#include "features/updates/update_service.h"

#include <glib.h>
#include <http/http_request.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <system_error>

#include "features/updates/update_files.h"
#include "features/updates/update_rejected.h"
#include "features/updates/update_text.h"
#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Reason = UpdateRejectReason;

// Numbers by value, texts as texts ("sha256" without regard to case), and any other
// pairing only when both are null: 5 and "5" differ.
bool sameSignedValue(const fw::Json& a, const fw::Json& b, std::string_view key) {
  if (a.is_number() && b.is_number()) {
    // One floating-point side is enough to compare both as doubles, so 5 and 5.0 count as equal.
    if (a.is_number_float() || b.is_number_float()) return a.get<double>() == b.get<double>();
    if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    if (a.is_number_unsigned() || b.is_number_unsigned()) {
      const fw::Json& u = a.is_number_unsigned() ? a : b;
      const fw::Json& s = a.is_number_unsigned() ? b : a;
      // The sign is tested before the cast; otherwise -1 would turn into 2^64-1 and could equal a
      // huge unsigned number.
      return s.get<std::int64_t>() >= 0 && static_cast<std::uint64_t>(s.get<std::int64_t>()) == u.get<std::uint64_t>();
    }
    return a.get<std::int64_t>() == b.get<std::int64_t>();
  }
  if (a.is_string() && b.is_string()) {
    if (key == "sha256") return updatetext::lowered(a.get<std::string>()) == updatetext::lowered(b.get<std::string>());
    return a.get<std::string>() == b.get<std::string>();
  }
  return a.is_null() && b.is_null();
}

// A signed member counts even when it is null: the release must then hold null or nothing.
void checkSignedPayload(const fw::Json& signedObject, const fw::Json& release) {
  // Each of these must be present in the signed payload and agree with the release; the first that
  // does not is named in the exception. Members outside the list, such as fileName and notes, are
  // not compared.
  for (const char* key : {"app", "platform", "version", "versionCode", "url", "sha256", "sizeBytes"}) {
    const fw::Json* signedValue = fw::json::anyMember(signedObject, key);
    if (!signedValue || !sameSignedValue(*signedValue, fw::json::memberOrNull(release, key), key))
      throw UpdateRejected(Reason::payloadMismatch, key);
  }
  constexpr const char* kFloor = "minSupportedVersionCode";
  // The floor is optional: a payload without one passes, even if the release carries an unsigned
  // floor.
  if (const fw::Json* signedFloor = fw::json::anyMember(signedObject, kFloor))
    if (!sameSignedValue(*signedFloor, fw::json::memberOrNull(release, kFloor), kFloor))
      throw UpdateRejected(Reason::payloadMismatch, kFloor);
}

struct UriParts {
  std::string scheme;
  std::string host;
  int port = -1;
  bool hasUser = false;
};

// Returns nothing when GLib cannot parse the text as an absolute URI, which includes texts without
// a scheme such as "//host/x".
std::optional<UriParts> parseUri(const std::string& text) {
  GError* error = nullptr;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!uri) {
    g_clear_error(&error);
    return std::nullopt;
  }
  UriParts parts;
  parts.scheme = updatetext::lowered(g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "");
  parts.host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  parts.port = g_uri_get_port(uri);
  parts.hasUser = g_uri_get_userinfo(uri) != nullptr;
  g_uri_unref(uri);
  return parts;
}

// Expects lower-case input, which UpdateRelease::fromJson provides; 64 digits are the 32 bytes of
// a SHA-256.
bool isHexDigest(const std::string& text) {
  static const std::regex kHex("^[0-9a-f]{64}$");
  return std::regex_match(text, kHex);
}

// The part of the name before its first "-", when that is an integer of a build.
std::optional<long long> buildOfPackage(const std::string& name) {
  // "42-app.deb" gives 42, and so does "42-app.deb.part". A name without a dash, or starting with
  // one, gives nothing.
  const auto dash = name.find('-');
  if (dash == std::string::npos || dash == 0) return std::nullopt;
  return updatetext::parseInteger(name.substr(0, dash));
}

}  // namespace

// An empty sha256OfFile stays empty and makes verifyFile use the worker thread, whereas a missing
// folder function or downloader is replaced by a default here.
UpdateService::UpdateService(Options options)
    : app_(std::move(options.app)),
      versionCode_(options.versionCode),
      apiOrigin_(std::move(options.apiOrigin)),
      verifier_(std::move(options.verifier)),
      api_(options.api),
      sha256OfFile_(std::move(options.sha256OfFile)),
      updatesDir_(options.platformUpdatesDir ? std::move(options.platformUpdatesDir) : &platformUpdatesDir),
      downloader_(options.downloader ? std::move(options.downloader) : std::make_unique<HttpUpdateDownloader>()) {}

fw::Task<UpdateCheckResult> UpdateService::check(fw::Cancellable cancellable) {
  if (!enabled()) co_return UpdatesDisabled{};
  fw::QueryParameters query = {
      {"app", app_}, {"platform", kPlatform}, {"versionCode", std::to_string(versionCode_)}, {"channel", kChannel}};
  auto request =
      api_->fetch(fw::HttpRequest::get("/app-updates", std::move(query)).withCancellable(std::move(cancellable)));
  const fw::HttpResponse response = co_await std::move(request);
  fw::Json answer = response.json();
  // A null answer is read as an empty object, which verifyResponse reports as UpToDate.
  if (answer.is_null()) answer = fw::Json::object();
  co_return verifyResponse(answer);
}

// The order matters: the signature is checked over the payload text before that text is parsed,
// and the release is compared with the payload before any of its values decide anything.
UpdateCheckResult UpdateService::verifyResponse(const fw::Json& answer) const {
  if (!verifier_) return UpdatesDisabled{};
  const fw::Json* release = fw::json::objectMember(answer, "release");
  // With nothing on offer the signature is not looked at, so an unsigned "no update" answer is
  // accepted.
  if (!fw::json::flag(answer, "updateAvailable") || !release) return UpToDate{};

  const std::string signature = fw::json::optionalString(answer, "signature").value_or("");
  const std::string payload = fw::json::optionalString(answer, "signedPayload").value_or("");
  if (signature.empty() || payload.empty()) throw UpdateRejected(Reason::badSignature, "unsigned");
  const auto signatureBytes = updatetext::decodeBase64(fw::trimmedText(signature));
  if (!signatureBytes) throw UpdateRejected(Reason::badSignature, "not base64");
  if (!verifier_->verify(payload, *signatureBytes)) throw UpdateRejected(Reason::badSignature);

  // With exceptions turned off, a parse error yields a discarded value, which is reported as
  // malformed below.
  const fw::Json signedObject = fw::Json::parse(payload, nullptr, false);
  if (signedObject.is_discarded() || !signedObject.is_object())
    throw UpdateRejected(Reason::malformed, "signed payload");
  checkSignedPayload(signedObject, *release);

  fw::Json merged = *release;
  // Signed values overwrite the release's own, including signed members that checkSignedPayload
  // does not compare. Members found only in the release, such as unsigned notes, are kept.
  for (const auto& [key, value] : signedObject.items()) merged[key] = value;
  const UpdateRelease parsed = UpdateRelease::fromJson(merged);
  if (parsed.app != app_) throw UpdateRejected(Reason::wrongApp, parsed.app);
  if (parsed.platform != kPlatform) throw UpdateRejected(Reason::wrongPlatform, parsed.platform);
  if (!isHexDigest(parsed.sha256) || parsed.sizeBytes < 1 || parsed.versionCode < 1)
    throw UpdateRejected(Reason::malformed, "sha256/size");
  // An equal build counts as up to date too, so neither the same package nor an older one is
  // offered.
  if (versionCode_ >= parsed.versionCode) return UpToDate{};

  // Only a signed floor may lock the user out of the running build; an unsigned one is
  // shown but never decides.
  bool mandatory = false;
  if (const fw::Json* floor = fw::json::anyMember(signedObject, "minSupportedVersionCode"))
    mandatory = versionCode_ < releaseInteger(*floor);
  return UpdateFound{VerifiedUpdate{parsed, resolveUrl(parsed.url), mandatory}};
}

std::string UpdateService::resolveUrl(std::string_view text) const {
  const std::string trimmedUrl = fw::trimmedText(text);
  std::string candidate = trimmedUrl;
  if (candidate.starts_with("/") && !candidate.starts_with("//") && !apiOrigin_.empty())
    candidate = apiOrigin_ + candidate;
  const auto parts = parseUri(candidate);
  // Plain http is accepted only when the API origin itself uses it; otherwise the package address
  // must be https.
  const bool baseIsHttp = apiOrigin_.starts_with("http://");
  const bool schemeOk = parts && (parts->scheme == "https" || (parts->scheme == "http" && baseIsHttp));
  if (!schemeOk || parts->host.empty() || parts->hasUser) throw UpdateRejected(Reason::badUrl, trimmedUrl);
  return candidate;
}

std::string UpdateService::localFileName(const UpdateRelease& release) const {
  std::string name = fw::trimmedText(release.fileName);
  if (name.empty()) {
    std::string path = release.url.substr(0, release.url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path.find("://") != std::string::npos && path.find('/', path.find("://") + 3) == std::string::npos)
      name.clear();  // an address without any path
  }
  // Slashes become underscores as well, which keeps the name a single path component inside the
  // updates folder. A multi-byte UTF-8 character turns into one underscore per byte.
  for (char& c : name) {
    const bool kept =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!kept) c = '_';
  }
  // Leading dots go; a name made of dots alone ends up empty and is replaced by "update".
  name.erase(0, name.find_first_not_of('.'));
  return std::to_string(release.versionCode) + "-" + (name.empty() ? std::string("update") : name);
}

fw::Task<fs::path> UpdateService::download(VerifiedUpdate update, fw::Cancellable cancel,
                                           HttpUpdateDownloader::Progress onProgress) {
  const fs::path target = updatesDir_() / localFileName(update.release);
  // A package left by an earlier run is checked again in full before it is reused; progress then
  // jumps straight to complete without a fetch.
  if (fs::exists(target)) {
    try {
      fw::Task<void> verifying = verifyFile(target, update.release);
      co_await std::move(verifying);
      if (onProgress) onProgress(update.release.sizeBytes, update.release.sizeBytes);
      co_return target;
    } catch (const UpdateRejected&) {
      fw::logFailure("updates: ", "a downloaded file failed its check and is fetched again", std::current_exception());
      fs::remove(target);
    }
  }
  const fs::path part = fs::path(target).concat(".part");
  // Only a rejected file is deleted. Other exceptions, such as a failed fetch, leave the ".part"
  // file where it is.
  try {
    auto fetching = downloader_->fetch(update.downloadUrl, part, cancel, update.release.sizeBytes, onProgress);
    co_await std::move(fetching);
    fw::Task<void> verifying = verifyFile(part, update.release);
    co_await std::move(verifying);
  } catch (const UpdateRejected&) {
    std::error_code ignored;
    fs::remove(part, ignored);  // a corrupt download is never resumed
    throw;
  }
  // The final name is given only after the check, and the rename stays within one folder, so no
  // half-written package appears under it.
  fs::rename(part, target);
  co_return target;
}

// The parameters are taken by value because the coroutine may still need them after its caller has
// moved on.
fw::Task<void> UpdateService::verifyFile(fs::path file, UpdateRelease release) const {
  const auto length = static_cast<std::int64_t>(fs::file_size(file));
  // The cheap length comparison comes first and spares hashing a file that cannot match.
  if (length != release.sizeBytes)
    throw UpdateRejected(Reason::sizeMismatch, std::to_string(length) + " != " + std::to_string(release.sizeBytes));
  std::string hash;
  if (sha256OfFile_) {
    hash = sha256OfFile_(file);
  } else {
    fw::Task<std::string> hashing = sha256OfFileOffLoop(file);
    hash = co_await std::move(hashing);
  }
  if (updatetext::lowered(hash) != updatetext::lowered(release.sha256)) throw UpdateRejected(Reason::hashMismatch);
}

void UpdateService::cleanup() const noexcept {
  try {
    std::error_code ec;
    const fs::path dir = updatesDir_();
    // If the folder cannot be opened, ec is set and the loop does not run at all.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code statusError;
      // symlink_status does not follow links, so a link is never a plain file and is removed
      // itself, whatever its name.
      const bool plainFile = fs::symlink_status(it->path(), statusError).type() == fs::file_type::regular;
      const auto build = buildOfPackage(it->path().filename().string());
      // With build 42 running, "43-app.deb" and "43-app.deb.part" stay, while "42-app.deb",
      // folders and names without a build number are removed.
      if (plainFile && build && *build > versionCode_) continue;
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  } catch (...) {
    // Clean-up is best effort: a folder that cannot be reached is tried again next start.
    fw::logFailure("updates: ", "old downloads could not be cleaned up", std::current_exception());
  }
}

}  // namespace app
