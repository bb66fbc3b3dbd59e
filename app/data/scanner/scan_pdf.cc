/*
 * Builds a PDF as one growing string, with each JPEG's bytes copied in unchanged. The frame
 * headers are all read first, so a bad picture throws before any PDF text is written. Object
 * numbers are reserved before the objects are written, because the catalogue and page tree refer
 * to later ones. PdfWriter notes where each object begins, and finish turns those offsets into the
 * cross-reference table.
 */
#include "data/scanner/scan_pdf.h"

#include <state/ref.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace app {

namespace {

// In PDF points, 72 to the inch: the 2 cm margin is 2 / 2.54 * 72 = 56.69.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 56.69;

// A number as PDF writes it, whatever the process's locale: at most two decimals,
// trailing zeros dropped.
std::string number(double value) {
  std::array<char, 64> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  if (error != std::errc()) throw std::runtime_error("a number could not be written");
  // The fixed format with two decimals has a point, so dropping zeros stops there and spares whole
  // digits: 100.00 becomes "100." and then "100", and 12.50 becomes 12.5. A tiny negative such as
  // -0.001 comes out as "-0" and is written as 0.
  std::string written(text.data(), end);
  while (!written.empty() && written.back() == '0') written.pop_back();
  if (!written.empty() && written.back() == '.') written.pop_back();
  if (written == "-0") written = "0";
  return written;
}

bool isFrameHeader(unsigned char marker) {
  // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Object numbers start at 1, and offsets_ holds each at its number less one. Each reserved number
// must be begun before finish, or its table entry keeps offset 0.
class PdfWriter {
 public:
  int reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
  }
  void begin(int object) {
    offsets_[object - 1] = out_.size();
    out_ += std::to_string(object) + " 0 obj\n";
  }
  void end() { out_ += "endobj\n"; }
  std::string& out() { return out_; }

  std::string finish(int root) {
    // Taken before the table is appended, because startxref must give the position where the table
    // starts.
    const std::size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n";
    out_ += "0000000000 65535 f \n";
    for (const std::size_t offset : offsets_) {
      std::array<char, 32> entry{};
      // Each entry must be exactly 20 bytes, which is why a space stands before the newline. The
      // table's size is one more than the offsets because of the free entry 0.
      std::snprintf(entry.data(), entry.size(), "%010zu 00000 n \n", offset);
      out_ += entry.data();
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
            " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;
};

}  // namespace

// Walks the segments from just after the two-byte start marker until a frame header turns up. A
// segment's length counts its own two bytes but not the marker, so a segment at 2 with length 16
// is followed by one at 2 + 2 + 16 = 20.
JpegFrame jpegFrameOf(const std::string& jpeg) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
  if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) throw std::runtime_error("not a JPEG");
  std::size_t i = 2;
  while (i + 4 <= jpeg.size()) {
    if (byte(i) != 0xFF) throw std::runtime_error("a JPEG segment is malformed");
    const unsigned char marker = byte(i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, or the scan before any frame
    const std::size_t length = (static_cast<std::size_t>(byte(i + 2)) << 8) | byte(i + 3);
    if (length < 2 || i + 2 + length > jpeg.size()) throw std::runtime_error("a JPEG segment runs past the end");
    if (isFrameHeader(marker)) {
      // Eight bytes of length reach exactly to the component count at i + 9, the last byte read
      // below.
      if (length < 8) throw std::runtime_error("a JPEG frame header is too short");
      JpegFrame frame;
      // Big-endian, height before width: the bytes 06 40 read as 1600.
      frame.height = (byte(i + 5) << 8) | byte(i + 6);
      frame.width = (byte(i + 7) << 8) | byte(i + 8);
      frame.components = byte(i + 9);
      if (frame.width < 1 || frame.height < 1 || (frame.components != 1 && frame.components != 3))
        throw std::runtime_error("a JPEG frame this document cannot hold");
      return frame;
    }
    i += 2 + length;
  }
  throw std::runtime_error("a JPEG without a frame header");
}

std::string writeScanPdf(const std::vector<std::string>& jpegs) {
  if (jpegs.empty()) throw std::invalid_argument("a scanned document needs a page");
  std::vector<JpegFrame> frames;
  frames.reserve(jpegs.size());
  for (const std::string& jpeg : jpegs) frames.push_back(jpegFrameOf(jpeg));

  PdfWriter pdf;
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  std::vector<int> pageObjects;
  // Three consecutive numbers per page: 3, 4, 5 for the first and 6, 7, 8 for the second. The loop
  // that writes the pages relies on this when it adds 1 and 2 to the page's number.
  for (std::size_t i = 0; i < jpegs.size(); ++i) {
    pageObjects.push_back(pdf.reserve());
    pdf.reserve();  // its content
    pdf.reserve();  // its picture
  }
  std::string& out = pdf.out();
  // Offsets count from the file's first byte, so this header must be in the string before the
  // first begin. The bytes above 127 in its comment mark the file as binary.
  out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  pdf.begin(catalog);
  out += "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>\n";
  pdf.end();
  pdf.begin(pages);
  out += "<< /Type /Pages /Kids [";
  for (std::size_t i = 0; i < pageObjects.size(); ++i) out += (i ? " " : "") + std::to_string(pageObjects[i]) + " 0 R";
  out += "] /Count " + std::to_string(pageObjects.size()) + " >>\n";
  pdf.end();

  const double boxWidth = kPageWidth - 2 * kMargin;
  const double boxHeight = kPageHeight - 2 * kMargin;
  for (std::size_t i = 0; i < jpegs.size(); ++i) {
    const JpegFrame& frame = frames[i];
    const int page = pageObjects[i];
    const int content = page + 1;
    const int picture = page + 2;
    // The tighter side decides. A 1600 x 1200 picture gets 481.9 / 1600, so it is 481.9 wide and
    // 361.43 high, at x 56.69 and y 240.23 from the bottom left.
    const double scale = std::min(boxWidth / frame.width, boxHeight / frame.height);
    const double width = frame.width * scale;
    const double height = frame.height * scale;
    const double x = kMargin + (boxWidth - width) / 2;
    const double y = kMargin + (boxHeight - height) / 2;
    // An image is drawn as a unit square, so the matrix carries the full width and height as its
    // scale.
    const std::string drawing =
        "q " + number(width) + " 0 0 " + number(height) + " " + number(x) + " " + number(y) + " cm /Im0 Do Q\n";

    pdf.begin(page);
    out += "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + number(kPageWidth) + " " +
           number(kPageHeight) + "] /Resources << /XObject << /Im0 " + std::to_string(picture) +
           " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>\n";
    pdf.end();
    pdf.begin(content);
    out += "<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n" + drawing + "endstream\n";
    pdf.end();
    pdf.begin(picture);
    out += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(frame.width) + " /Height " +
           std::to_string(frame.height) + " /ColorSpace " +
           (frame.components == 1 ? "/DeviceGray" : "/DeviceRGB") + " /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           std::to_string(jpegs[i].size()) + " >>\nstream\n";
    out += jpegs[i];
    // The newline before endstream is not part of the declared length, which counts the JPEG's
    // bytes alone.
    out += "\nendstream\n";
    pdf.end();
  }
  return pdf.finish(catalog);
}

fw::Task<std::string> buildScanPdf(std::vector<std::string> jpegs) { co_return writeScanPdf(jpegs); }

const fw::Provider<ScanPdfBuilder> scanPdfBuilderProvider([](fw::Ref&) -> ScanPdfBuilder { return &buildScanPdf; });

}  // namespace app
