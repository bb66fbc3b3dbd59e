// PDF pages drawn with cairo and Pango, read back through poppler's tools: columns in
// the proportions of their weights, texts placed by their alignment in both directions,
// single lines that are never cut, wrapped heights, a path fitted and centred in its box,
// and the pages of a document.
#include <gtest/gtest.h>
#include <pdf/pdf_document.h>
#include <support/poppler_tools.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using fw::pdf::Align;
using fw::pdf::PdfDocument;
using fw::pdf::TextStyle;

namespace {

const std::string kFonts = std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts";

std::shared_ptr<const fw::pdf::PdfFonts> plexFonts() {
  return std::make_shared<const fw::pdf::PdfFonts>(
      std::vector<fw::pdf::PdfFonts::Face>{{kFonts + "/IBMPlexSansArabic-Regular.ttf", "IBM Plex Sans Arabic", 400},
                                           {kFonts + "/IBMPlexSansArabic-Bold.ttf", "IBM Plex Sans Arabic", 700}});
}

TextStyle plex(double size, Align align = Align::start, bool wrap = false, bool rightToLeft = false) {
  return TextStyle{"IBM Plex Sans Arabic", size, false, align, wrap, rightToLeft};
}

struct Word {
  double xMin = 0;
  double xMax = 0;
  std::string text;
};

// The words of the first page with their horizontal extent, as pdftotext -bbox gives them.
std::vector<Word> wordsOf(const std::string& pdf) {
  const testsupport::PdfFile file(pdf);
  const std::string html = testsupport::runTool({"pdftotext", "-bbox", file.path(), "-"});
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  return words;
}

}  // namespace

TEST(PdfColumns, WidthsFollowTheWeights) {
  struct Case {
    std::vector<double> weights;
    double total;
    std::vector<double> widths;
  };
  const std::vector<Case> cases = {
      {{1, 1}, 100, {50, 50}},
      {{1.2, 0.6}, 90, {60, 30}},
      {{0, 1}, 40, {0, 40}},
      {{-1, 3}, 30, {0, 30}},
      {{0, 0}, 50, {0, 0}},
      {{}, 50, {}},
      {{360, 205, 190, 110, 110}, 975, {360, 205, 190, 110, 110}},
  };
  for (const auto& c : cases) {
    const auto widths = fw::pdf::columnWidths(c.weights, c.total);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << c.total << " #" << i;
  }
}

TEST(PdfText, PlacedByAlignmentInEitherDirection) {
  struct Case {
    Align align;
    bool rightToLeft;
    const char* edge;  // the word's edge that meets the box: "left", "right" or "middle"
  };
  const std::vector<Case> cases = {{Align::start, false, "left"},    {Align::end, false, "right"},
                                   {Align::centre, false, "middle"}, {Align::start, true, "right"},
                                   {Align::end, true, "left"},       {Align::centre, true, "middle"}};
  for (bool wrap : {false, true}) {
    for (const auto& c : cases) {
      PdfDocument document(plexFonts(), 400, 200);
      document.drawText("Mot", plex(12, c.align, wrap, c.rightToLeft), 50, 40, 200);
      const auto words = wordsOf(document.finish());
      ASSERT_EQ(words.size(), 1u);
      const auto& w = words[0];
      EXPECT_EQ(w.text, "Mot");
      const std::string edge = c.edge;
      const std::string at = std::string(c.edge) + (wrap ? " wrapped" : " single") + (c.rightToLeft ? " rtl" : "");
      if (edge == "left") EXPECT_NEAR(w.xMin, 50, 1.5) << at;
      if (edge == "right") EXPECT_NEAR(w.xMax, 250, 1.5) << at;
      if (edge == "middle") EXPECT_NEAR((w.xMin + w.xMax) / 2, 150, 1.5) << at;
    }
  }
}

TEST(PdfText, OneLineIsNeverCutAndWrappingGrowsDownward) {
  PdfDocument document(plexFonts(), 400, 200);
  const std::string label = "ACCELERATEUR";
  const TextStyle line = plex(8, Align::centre);
  const double natural = document.textWidth(label, line);
  ASSERT_GT(natural, 40);
  // Narrower than the label: it spills evenly on both sides, whole.
  document.drawText(label, line, 100, 20, natural - 10);
  const double lineHeight = document.textHeight(label, line, natural - 10);
  EXPECT_DOUBLE_EQ(lineHeight, document.textHeight(label, line, 1000));

  const std::string sentence = "Une phrase assez longue pour tenir sur plusieurs lignes dans une boite étroite";
  const TextStyle wrapped = plex(8, Align::start, true);
  const double oneLine = document.textHeight(sentence, wrapped, 1000);
  const double narrow = document.textHeight(sentence, wrapped, 80);
  EXPECT_NEAR(oneLine, lineHeight, 0.01);
  EXPECT_GE(narrow, 4 * oneLine - 0.01);
  EXPECT_DOUBLE_EQ(document.drawText(sentence, wrapped, 20, 60, 80), narrow);

  const auto words = wordsOf(document.finish());
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words[0].text, label);
  EXPECT_NEAR(words[0].xMin, 100 - 5, 1.5);
  EXPECT_NEAR(words[0].xMax, 100 + natural - 5, 1.5);
  for (std::size_t i = 1; i < words.size(); ++i) EXPECT_LE(words[i].xMax, 100.5) << words[i].text;
}

TEST(PdfPaths, FittedWithTheirAspectAndCentred) {
  // A horizontal bar across the middle of a 10 × 10 view box, drawn in a 100 × 20 box:
  // scaled by 2 and centred, it runs from x 90 to 110 on the box's middle line, 4 pt thick.
  PdfDocument document(plexFonts(), 200, 100);
  document.strokePolyline({10, 10, {{0, 5}, {10, 5}}, 2}, {50, 40, 100, 20});
  const auto raster = testsupport::PdfFile(document.finish()).raster(72);
  ASSERT_EQ(raster.width, 200);
  auto dark = [&](int x, int y) { return raster.at(x, y) < 128; };
  for (int x = 91; x < 109; ++x) EXPECT_TRUE(dark(x, 50)) << x;
  for (int x : {50, 85, 115, 149}) EXPECT_FALSE(dark(x, 50)) << x;
  for (int y : {44, 46, 54, 56}) EXPECT_FALSE(dark(100, y)) << y;
}

TEST(PdfPages, PagesOfADocumentAndItsEnd) {
  PdfDocument document(plexFonts(), 300, 200);
  document.drawText("un", plex(10), 10, 10, 100);
  document.newPage();
  document.drawText("deux", plex(10), 10, 10, 100);
  const testsupport::PdfFile file(document.finish());
  EXPECT_NE(file.info().find("Pages:           2\n"), std::string::npos) << file.info();
  EXPECT_NE(file.layoutText().find("deux"), std::string::npos);
  EXPECT_THROW(document.finish(), fw::pdf::PdfError);
}
