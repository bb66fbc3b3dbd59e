/*
 * Downloads a report's export as text and stores it as a file in a private folder. The two halves
 * are separate: fetch only talks to the server and gives back decoded text, and write only touches
 * the disk, so a caller passes the result of one to the other. Before writing, the file name and
 * then the folder are checked; the text then reaches its final name by a rename. Failures of the
 * exchange surface as ApiFailure, those of the disk as standard exceptions.
 */
#include "data/reports/report_export.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <files/owner_only_files.h>
#include <http/http_client.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"

namespace app {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The client is held by value, so the coroutine's frame keeps it alive until the answer is in,
// even if the service that started it is gone.
fw::Task<fw::HttpResponse> exchange(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  co_return co_await api->client().fetch(std::move(request));
}

// Takes the error number as an argument because the clean-up calls made before a throw may change
// errno.
std::runtime_error fileFailure(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

// The text to a fresh 0600 file beside the target, then renamed over it.
void replaceFile(const std::string& folder, const std::string& target, const std::string& text) {
  // The temporary file shares the target's folder because a rename cannot cross file systems. The
  // six X are the part that gets replaced to make the name unique.
  std::string pattern = folder + "/.export-XXXXXX";
  // The call below writes the chosen name into its argument, so it needs a writable buffer closed
  // by a NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = g_mkstemp_full(name.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) throw fileFailure("the export file could not be created", errno);
  const std::string temporary(name.data());
  std::size_t written = 0;
  // One write may take fewer bytes than asked, so the loop goes on from where the last one
  // stopped. An empty text skips it and leaves an empty file.
  while (written < text.size()) {
    const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) {
      const int error = errno;
      ::close(descriptor);
      ::unlink(temporary.c_str());
      throw fileFailure("the export file could not be written", error);
    }
    written += static_cast<std::size_t>(step);
  }
  // Closing can report a write error that came late, so it is checked before the rename lets the
  // file replace an earlier export.
  if (::close(descriptor) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw fileFailure("the export file could not be written", error);
  }
  // An existing target is replaced in one step; if the rename fails, it stays as it was and only
  // the temporary file is removed.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw fileFailure("the export file could not be put in place", error);
  }
}

}  // namespace

std::string decodeUtf8Replacing(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const char* valid = nullptr;
    // The result is ignored because the end pointer says enough: it stops at the first byte that
    // does not validate, or at the end of the input.
    g_utf8_validate_len(at, static_cast<gsize>(end - at), &valid);
    text.append(at, valid);
    at = valid;
    if (at == end) break;
    // NUL counts as invalid for the validator but is a character of its own.
    if (*at == '\0')
      text.push_back('\0');
    else
      text.append(kReplacement);
    // Moves on by a single byte and validates again from there. The bytes "a", 0xFF, "b" give "a",
    // one U+FFFD and "b"; a three-byte character cut after its second byte gives two U+FFFD.
    ++at;
  }
  return text;
}

std::string fileNameStamp(const std::string& instant) {
  std::string stamp;
  bool inFraction = false;
  for (const char c : instant) {
    if (c == '.') inFraction = true;
    // The first character that is no digit ends the fraction and is itself kept, so a zone
    // survives: "10:02:30.5+01:00" gives "10-02-30+01-00".
    if (inFraction && c != '.' && (c < '0' || c > '9')) inFraction = false;
    if (inFraction) continue;
    stamp.push_back(c == ':' ? '-' : c);
  }
  return stamp;
}

bool isPlainFileName(const std::string& fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  // The explicit length of 3 brings the NUL into the set; without it the string would end before
  // that character.
  return fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

ReportExport::ReportExport(std::shared_ptr<KavriApi> api, std::string temporaryDirectory)
    : api_(std::move(api)), temporaryDirectory_(std::move(temporaryDirectory)) {}

std::string ReportExport::defaultTemporaryDirectory() { return g_get_user_runtime_dir(); }

fw::Task<std::string> ReportExport::fetch(std::string path, fw::QueryParameters query, std::string language,
                                          fw::Cancellable cancellable) const {
  fw::HttpRequest request = fw::HttpRequest::get(std::move(path), std::move(query)).withCancellable(cancellable);
  // An empty language sends no header of ours, which leaves the choice to the client and the
  // server.
  if (!language.empty()) request.headers.set("Accept-Language", std::move(language));
  // The answer is read as bytes, so a refusal's body carries no message for the user.
  fw::HttpResponse answer = co_await rethrowHttpFailure(
      exchange(api_, std::move(request)),
      [](const fw::HttpException& error) { return ApiFailure(ApiFailure::fromHttpError(error).statusCode()); });
  // An answer with no body at all is no export; zero bytes of one are an empty text.
  if (answer.status == 204 || answer.status == 205) throw ApiFailure(502, std::string("Empty export"));
  co_return decodeUtf8Replacing(answer.body);
}

std::string ReportExport::write(const std::string& fileName, const std::string& text) const {
  if (!isPlainFileName(fileName)) throw std::invalid_argument("the export file name is not a plain file name");
  // With an empty directory the folder would come out as "/exports", at the root of the file
  // system.
  if (temporaryDirectory_.empty()) throw std::runtime_error("no temporary directory");
  const std::string folder = exportsFolder();
  try {
    fw::OwnerOnlyFiles::createDirectories(folder);
  } catch (const std::filesystem::filesystem_error& error) {
    throw std::runtime_error(std::string("the exports folder could not be made: ") + error.code().message());
  }
  // A link put in the folder's place would send the file elsewhere.
  struct stat status {};
  // lstat looks at the entry itself, so a symbolic link is not reported as a directory and is
  // refused. The check comes after the creation, which may have found an existing entry.
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
    throw std::runtime_error("the exports folder is not the user's own directory");
  const std::string target = folder + "/" + fileName;
  replaceFile(folder, target, text);
  return target;
}

const fw::Provider<std::shared_ptr<ReportExport>> reportExportProvider([](fw::Ref& ref) {
  return std::make_shared<ReportExport>(ref.watch(apiProvider));
});

}  // namespace app
