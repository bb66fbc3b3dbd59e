#pragma once

#include <sigc++/connection.h>

#include <chrono>
#include <string>

namespace app::office {

// The print page of purchase orders, one for the whole application (orderPrintFileProvider):
// every print replaces it and deletes it again 45 s after the last one. It lives in a directory of this user
// alone (mode 0700, under the temporary directory) as a file of mode 0600, written beside
// its name and renamed over it, so that another account can neither read it nor make the
// write follow a link planted at its name.
class OrderPrintFile {
 public:
  static constexpr const char* kFileName = "tolbrenn-purchase-order-print.html";

  OrderPrintFile() = default;
  // The page stays where it is; only the pending delete, which points at this object, ends.
  ~OrderPrintFile() { timer_.disconnect(); }
  OrderPrintFile(const OrderPrintFile&) = delete;
  OrderPrintFile& operator=(const OrderPrintFile&) = delete;

  // Writes `html` as the page, restarts the delete timer and gives the file's path.
  // Throws std::runtime_error when the directory is not this user's own or the write fails.
  std::string write(const std::string& html);

  // For tests: another parent directory than the temporary one, another delay.
  void setBaseDirectory(std::string directory) { base_ = std::move(directory); }
  void setDeleteDelay(std::chrono::milliseconds delay) { delay_ = delay; }
  std::string directory() const;
  std::string path() const;
  bool deletePending() const { return timer_.connected(); }

 private:
  void ensureDirectory() const;

  std::string base_;
  std::chrono::milliseconds delay_{45000};
  sigc::connection timer_;
};

}  // namespace app::office
