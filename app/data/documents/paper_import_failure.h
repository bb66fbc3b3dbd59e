#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

// A failure of the vehicle paper import that the import itself names, by the
// translation key that describes it ("piFileLimit", "piScopeChanged", ...).
class PaperImportFailure : public std::runtime_error {
 public:
  explicit PaperImportFailure(std::string messageKey);
  const std::string& messageKey() const { return messageKey_; }

 private:
  std::string messageKey_;
};

// The key of a server error code of the import ("version_conflict" is "piStale"); none
// for a code outside the table.
std::optional<std::string> paperImportErrorKey(std::string_view error);

// What to show for a failure of the import, in `language`: a PaperImportFailure's key,
// else the key of the answer's "error" by the table, else the server's "message" or
// "error" text, else "ffSaveFailed".
std::string paperImportFailureText(const std::exception_ptr& failure, const std::string& language);

}  // namespace app
