#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/url_encoding.h>
#include <state/provider.h>

#include <memory>
#include <string>

namespace app {

class KavriApi;

// The CSV export of a report: the server writes the text, the desktop keeps a copy in the
// "exports" folder of the user's own runtime directory. Holds the shared API client only
// (its base address, token and refresh); no other state.
class ReportExport {
 public:
  // `temporaryDirectory` is where "exports" goes; by default the user's runtime directory,
  // which only the user may write to.
  explicit ReportExport(std::shared_ptr<KavriApi> api, std::string temporaryDirectory = defaultTemporaryDirectory());

  static std::string defaultTemporaryDirectory();

  // GET `path` with `query`, the answer's bytes read as UTF-8 with malformed sequences
  // replaced by U+FFFD (never a failure); no bytes are the empty text. Fails with
  // ApiFailure: the client's failures with their status (the body of an error answer is
  // bytes, so no server message), and an answer that carries no body at all (204, 205) as
  // status 502 "Empty export". `language` ("en", "fr", "ar") goes as "Accept-Language", so
  // that the server writes the export's column names in the user's language.
  fw::Task<std::string> fetch(std::string path, fw::QueryParameters query, std::string language,
                              fw::Cancellable cancellable = {}) const;

  // Writes `text` to "<temporary directory>/exports/<fileName>" and gives that path. The
  // folder is created 0700 when missing; the text goes to a temporary name in it first and
  // is renamed over the target, so no reader meets half a file. A name that is empty, "."
  // or "..", or holds "/", "\" or NUL, is refused (std::invalid_argument) and nothing is
  // written; file system failures throw std::runtime_error.
  std::string write(const std::string& fileName, const std::string& text) const;

  std::string exportsFolder() const { return temporaryDirectory_ + "/exports"; }

 private:
  std::shared_ptr<KavriApi> api_;
  std::string temporaryDirectory_;
};

// The bytes as UTF-8, each malformed sequence replaced by U+FFFD.
std::string decodeUtf8Replacing(const std::string& bytes);

// An ISO instant as a piece of a file name: its colons as "-" and without its fraction of a
// second ("2026-05-01T10:02:30.000Z" gives "2026-05-01T10-02-30Z"), so that the file copies
// to any disk and reads the same.
std::string fileNameStamp(const std::string& instant);

// Whether `fileName` names one file right inside a folder: not empty, not "." or "..", and
// without "/", "\" or NUL.
bool isPlainFileName(const std::string& fileName);

// One service over the shared API client; a new client gives a new service.
extern const fw::Provider<std::shared_ptr<ReportExport>> reportExportProvider;

}  // namespace app
