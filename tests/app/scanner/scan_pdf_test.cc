// The scanned PDF read back with poppler: its pages, where each picture sits, and that
// it says nothing about itself.
#include <gtest/gtest.h>
#include <image/image_codec.h>
#include <poppler.h>

#include <algorithm>
#include <clocale>
#include <stdexcept>

#include "data/scanner/scan_pdf.h"

namespace {

std::string jpegOf(int width, int height, std::uint8_t level) {
  fw::image::Raster raster(width, height);
  std::fill(raster.pixels.begin(), raster.pixels.end(), level);
  return fw::image::encodeJpeg(raster, 85);
}

// Two opposite corners in PDF points, so that x2 - x1 is the width and y2 - y1 the height.
struct Placed {
  double x1, y1, x2, y2;
};

// Holds one reference to the bytes and one to the document for as long as the object lives. A PDF
// that poppler refuses becomes an exception, so a constructed reader has a document.
class ReadPdf {
 public:
  // g_bytes_new copies the data, so the string need not outlive the reader.
  explicit ReadPdf(const std::string& bytes) : bytes_(g_bytes_new(bytes.data(), bytes.size())) {
    GError* error = nullptr;
    document_ = poppler_document_new_from_bytes(bytes_, nullptr, &error);
    if (!document_) {
      // The message is copied before the error that owns it is freed. The bytes are released here
      // because the destructor does not run for an object whose constructor throws.
      const std::string message = error ? error->message : "unknown";
      g_clear_error(&error);
      g_bytes_unref(bytes_);
      throw std::runtime_error("poppler could not read the PDF: " + message);
    }
  }
  ~ReadPdf() {
    g_object_unref(document_);
    g_bytes_unref(bytes_);
  }
  PopplerDocument* document() const { return document_; }
  int pages() const { return poppler_document_get_n_pages(document_); }

  // The page's size and the one picture's box on it.
  std::pair<std::pair<double, double>, Placed> page(int index) const {
    PopplerPage* page = poppler_document_get_page(document_, index);
    double width = 0;
    double height = 0;
    poppler_page_get_size(page, &width, &height);
    GList* images = poppler_page_get_image_mapping(page);
    Placed placed{0, 0, 0, 0};
    const int count = static_cast<int>(g_list_length(images));
    // The box is read while the mapping list still exists. Any other number of pictures throws,
    // but only after the list and the page have been released.
    if (count == 1) {
      const auto* mapping = static_cast<PopplerImageMapping*>(images->data);
      placed = {mapping->area.x1, mapping->area.y1, mapping->area.x2, mapping->area.y2};
    }
    poppler_page_free_image_mapping(images);
    g_object_unref(page);
    if (count != 1) throw std::runtime_error("a page with " + std::to_string(count) + " pictures");
    return {{width, height}, placed};
  }

 private:
  GBytes* bytes_;
  PopplerDocument* document_ = nullptr;
};

// Takes ownership of the string poppler allocated, and looks at it before freeing it. Null and
// empty both count as absent.
bool absent(gchar* text) {
  const bool none = text == nullptr || *text == '\0';
  g_free(text);
  return none;
}

}  // namespace

TEST(ScanPdf, OneA4PagePerPictureInOrderInsideTheMargins) {
  struct Picture {
    int width;
    int height;
  };
  // The area inside the margins is 481.90 by 728.51 points. The 300 by 200 picture is limited by
  // width: its scale is 1.606, its height 321.27, so its top is at 56.69 + 203.62 = 260.31. The
  // 200 by 400 one is limited by height: its scale is 1.821, its width 364.26, so its left edge is
  // at 115.51. The third has to be shrunk, to about 0.402.
  const Picture pictures[] = {{300, 200}, {200, 400}, {1200, 1700}};
  std::vector<std::string> jpegs;
  for (const Picture& p : pictures) jpegs.push_back(jpegOf(p.width, p.height, 120));
  // A French locale writes "595,28" with printf: the numbers must not follow it.
  const char* before = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  const std::string bytes = app::writeScanPdf(jpegs);
  // setlocale returns null when the locale is not installed. Nothing was changed then, and the
  // page checks still run. Otherwise the setting is process-wide and has to be put back before
  // other code formats or parses numbers.
  if (before) std::setlocale(LC_NUMERIC, "C");

  const ReadPdf pdf(bytes);
  ASSERT_EQ(pdf.pages(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto [size, box] = pdf.page(i);
    EXPECT_NEAR(size.first, 595.28, 0.01);
    EXPECT_NEAR(size.second, 841.89, 0.01);
    // Poppler reports the picture's box with its far edges on whole points: the near
    // edges are exact, the far ones within 2 points.
    constexpr double kSlack = 2.0;
    const double boxWidth = 595.28 - 2 * 56.69;
    const double boxHeight = 841.89 - 2 * 56.69;
    const double scale = std::min(boxWidth / pictures[i].width, boxHeight / pictures[i].height);
    EXPECT_NEAR(box.x1, 56.69 + (boxWidth - pictures[i].width * scale) / 2, 0.02) << "centred across";
    EXPECT_NEAR(box.y1, 56.69 + (boxHeight - pictures[i].height * scale) / 2, 0.02) << "centred down";
    EXPECT_LE(box.x2, 595.28 - 56.69 + kSlack);
    EXPECT_LE(box.y2, 841.89 - 56.69 + kSlack);
    const double width = box.x2 - box.x1;
    const double height = box.y2 - box.y1;
    EXPECT_NEAR(width / height, static_cast<double>(pictures[i].width) / pictures[i].height, 0.01) << "proportions kept";
    EXPECT_NEAR(box.x1 + width / 2, 595.28 / 2, kSlack) << "centred across";
    EXPECT_NEAR(box.y1 + height / 2, 841.89 / 2, kSlack) << "centred down";
    // Centring and proportions would also hold for a picture drawn too small, so one side has to
    // reach both margins.
    const bool fillsWidth = std::abs(width - (595.28 - 2 * 56.69)) < kSlack;
    const bool fillsHeight = std::abs(height - (841.89 - 2 * 56.69)) < kSlack;
    EXPECT_TRUE(fillsWidth || fillsHeight) << "fitted to the margins";
  }
  EXPECT_NE(bytes.find(jpegs[1]), std::string::npos) << "embedded unchanged";
}

TEST(ScanPdf, SaysNothingAboutItself) {
  const std::string bytes = app::writeScanPdf({jpegOf(64, 64, 40)});
  const ReadPdf pdf(bytes);
  PopplerDocument* d = pdf.document();
  EXPECT_TRUE(absent(poppler_document_get_title(d)));
  EXPECT_TRUE(absent(poppler_document_get_author(d)));
  EXPECT_TRUE(absent(poppler_document_get_subject(d)));
  EXPECT_TRUE(absent(poppler_document_get_keywords(d)));
  EXPECT_TRUE(absent(poppler_document_get_creator(d)));
  EXPECT_TRUE(absent(poppler_document_get_producer(d)));
  EXPECT_TRUE(absent(poppler_document_get_metadata(d)));
  // Poppler gives -1 for a date that is not there.
  EXPECT_EQ(poppler_document_get_creation_date(d), -1);
  EXPECT_EQ(poppler_document_get_modification_date(d), -1);
  // An empty information dictionary would pass all the getters above, so the raw bytes are
  // searched for its key too.
  EXPECT_EQ(bytes.find("/Info"), std::string::npos);
}

TEST(ScanPdf, ReadsEachPicturesFrameHeader) {
  // The sides differ, so swapped values would show, and neither is a multiple of 8, so a size
  // rounded up to whole JPEG blocks would show as well.
  fw::image::Raster raster(31, 17);
  const app::JpegFrame frame = app::jpegFrameOf(fw::image::encodeJpeg(raster, 85));
  EXPECT_EQ(frame.width, 31);
  EXPECT_EQ(frame.height, 17);
  EXPECT_EQ(frame.components, 3);
  // No pictures at all is a caller's error and has its own exception type, while bytes that cannot
  // be read as a JPEG give a runtime_error.
  EXPECT_THROW(app::writeScanPdf({}), std::invalid_argument);
  EXPECT_THROW(app::writeScanPdf({"\x89PNG not a jpeg"}), std::runtime_error);
  // The length is given because the literal contains a zero byte, at which the string would
  // otherwise end. The data stops inside its first segment, before any frame header.
  EXPECT_THROW(app::jpegFrameOf(std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)), std::runtime_error) << "cut short";
}
