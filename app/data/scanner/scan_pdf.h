#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>

#include <string>
#include <vector>

namespace app {

// A PDF of one A4 portrait page per JPEG, in order: each picture embedded as it is (no
// re-encoding), fitted inside 2 cm margins with its proportions kept and centred. The
// document carries no information dictionary and no metadata: no title, author,
// producer nor dates. Throws std::invalid_argument for an empty list and
// std::runtime_error for bytes that are no baseline or progressive JPEG.
std::string writeScanPdf(const std::vector<std::string>& jpegs);

// The same, awaited by the scanner screen.
fw::Task<std::string> buildScanPdf(std::vector<std::string> jpegs);

// What the scanner screen builds its PDF with: buildScanPdf; tests give one that fails.
using ScanPdfBuilder = std::function<fw::Task<std::string>(std::vector<std::string> jpegs)>;
extern const fw::Provider<ScanPdfBuilder> scanPdfBuilderProvider;

// The size and colour components of a JPEG, read from its frame header.
struct JpegFrame {
  int width = 0;
  int height = 0;
  int components = 0;
};
// Throws std::runtime_error when the bytes hold no frame header.
JpegFrame jpegFrameOf(const std::string& jpeg);

}  // namespace app
