#pragma once

#include <string>
#include <vector>

namespace app {

// One processed page of a scan: its JPEG bytes.
struct DocumentScanPage {
  std::string jpeg;
};

// What the document scanner gives back: the pages in the order the user left them, and
// one PDF of those pages in that order.
struct DocumentScanResult {
  std::vector<DocumentScanPage> pages;
  std::string pdf;
};

}  // namespace app
