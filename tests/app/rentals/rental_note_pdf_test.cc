// The printed rental note as poppler reads it back: one A4 page embedding only IBM Plex
// Sans Arabic, its title and creator, the blocks each kind of note prints, and the field
// values against the start margin: the right one in Arabic, the left one in English.
#include <gtest/gtest.h>
#include <pdf/pdf_fonts.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <support/poppler_tools.h>

#include "features/rentals/rental_note_pdf.h"

using fw::Json;
using testsupport::PdfFile;

namespace {

// pdfOf hands this folder to the builder on each call; only the test of the missing font passes
// another one.
const std::string kFonts = std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts";

// The amounts agree with each other: 12.4 × 850 = 10540, 19 % of that is 2002.6, and the sum is
// 12542.6. The quantity (12.4) differs from volumeM3 (12.35) on purpose of the tests below, which
// tell by the printed figure which of the two was used.
const char* kIssued = R"({
  "id": "n1", "number": "BL-2024-0007", "status": "issued", "basis": "volume",
  "date": "2024-05-03T08:00:00Z", "hours": 6.5, "volumeM3": 12.35, "quantity": 12.4,
  "unitPrice": 850, "amountHt": 10540, "tvaRate": 19, "tvaAmount": 2002.6, "amountTtc": 12542.6,
  "notes": "Pompe 42 m", "customer": {"name": "Sarl Batir"}, "constructionSite": {"name": "Cite 500"},
  "vehicle": {"name": "Pompe Putzmeister"}, "booking": {"bookingNumber": "PB-0003"}
})";

// The legal name differs from the name, so both are expected in the heading; tests patch them
// equal to check that the name then stands alone.
const char* kPlant = R"({"name": "Centrale Est", "legalName": "SARL Beton Est", "address": "Zone industrielle",
  "phone": "0550 12 34 56", "taxIdentifier": "001616", "commercialRegistration": "16/00-123",
  "statisticalIdentifier": "0987", "taxArticle": "16012"})";

// The patch follows JSON merge patch rules: a null removes the member instead of storing null, and
// a nested object is merged member by member. So {"quantity": null} yields a note with no quantity
// key at all. The base is parsed afresh on each call, so cases cannot affect one another.
Json with(const char* base, const char* patch) {
  Json note = Json::parse(base);
  note.merge_patch(Json::parse(patch));
  return note;
}

// Takes the same path as a real print: JSON through the readers, then the builder. The language
// picks the labels, and "ar" alone also turns the layout flag on. The result is the bytes of the
// PDF, which PdfFile takes.
std::string pdfOf(const Json& note, const Json& plant, const std::string& language = "en") {
  return app::buildRentalNotePdf(app::RentalNotePrintLabels::of(language), app::RentalNote::fromJson(note),
                                 app::RentalPlant::fromJson(plant), language == "ar", kFonts);
}

std::string squeezed(std::string text) {
  std::string out;
  // Only ASCII white space is dropped, so no byte of a multi-byte character such as an Arabic
  // letter or "³" is lost.
  for (char c : text)
    if (!g_ascii_isspace(c)) out += c;
  return out;
}

// Each text in order in the squeezed page text; the first one missing.
std::string firstMissing(const std::string& page, const std::vector<std::string>& texts) {
  // Both sides lose their spaces because the layout text pads columns and breaks lines, which
  // would otherwise split an expected text.
  const std::string flat = squeezed(page);
  std::size_t at = 0;
  for (const std::string& text : texts) {
    const std::size_t found = flat.find(squeezed(text), at);
    if (found == std::string::npos) return text;
    // The search goes on one byte after the start of the match, not after its end. A text listed
    // twice, such as "10 540 DA" in the table and in the totals, therefore needs two occurrences
    // on the page, while different texts may overlap.
    at = found + 1;
  }
  return "";
}

// Edges are in points, as pdftotext reports them, with xMin the left edge in both writing
// directions.
struct Word {
  double xMin, yMin, xMax;
  std::string text;
};

std::vector<Word> wordsOf(const PdfFile& file) {
  const std::string html = testsupport::runTool({"pdftotext", "-bbox", file.path(), "-"});
  // Group 4 is the text, since yMax is matched without being captured. Entities in the text stay
  // as they are written in the HTML.
  const std::regex pattern(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<Word> words;
  // The matches point into `html` and the iterator refers to `pattern`, so both are named locals
  // that outlive the loop.
  for (std::sregex_iterator it(html.begin(), html.end(), pattern), end; it != end; ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
  return words;
}

// The word `text`, and the rightmost edge of any word on its line.
std::pair<Word, double> wordAndLineEnd(const PdfFile& file, const std::string& text) {
  const std::vector<Word> words = wordsOf(file);
  for (const Word& word : words)
    if (word.text == text) {
      // Words whose tops lie less than 4 points apart count as one line, which allows for small
      // differences between fonts. The word itself is among them, so the end is never left of its
      // own xMax.
      double end = 0;
      for (const Word& other : words)
        if (std::abs(other.yMin - word.yMin) < 4) end = std::max(end, other.xMax);
      return {word, end};
    }
  // An ASSERT would not compile in a function that returns a value, so the failure is recorded and
  // an all-zero word goes back to the caller.
  ADD_FAILURE() << text << " is not on the page";
  return {};
}

}  // namespace

TEST(RentalNotePdf, OneA4PageTitledWithTheNumberEmbeddingOnlyThePlexFaces) {
  const PdfFile file(pdfOf(Json::parse(kIssued), Json::parse(kPlant)));
  const std::string info = file.info();
  // The line break after the 1 keeps a count such as 10 from matching.
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Rental note BL-2024-0007"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         Centrale Est"), std::string::npos) << info;
  std::istringstream fonts(file.fonts());
  std::string line;
  // The first two lines of the font table are its headings and the dashes below them.
  std::getline(fonts, line);
  std::getline(fonts, line);
  std::vector<std::string> names;
  while (std::getline(fonts, line)) {
    std::istringstream row(line);
    std::string name, type, subtype, encoding, emb;
    // The type takes two reads because a composite font's type is two words, such as "CID
    // TrueType"; with one read, `emb` would hold the wrong column.
    row >> name >> type >> subtype >> encoding >> emb;
    // An embedded subset is named like "ABCDEF+IBMPlexSansArabic". Without a plus sign, find gives
    // npos, npos + 1 wraps to 0 and the whole name is kept.
    names.push_back(name.substr(name.find('+') + 1));
    EXPECT_EQ(emb, "yes") << line;
  }
  // The comparison is exact: a third font, a repeated one or the other order fails it.
  EXPECT_EQ(names, (std::vector<std::string>{"IBMPlexSansArabic-Bold", "IBMPlexSansArabic"})) << file.fonts();
}

TEST(RentalNotePdf, EachKindOfNotePrintsItsBlocks) {
  // `present` must appear in the listed order, whatever the spacing; `absent` is looked up in the
  // raw layout text, spaces included.
  const struct {
    const char* what;
    Json note;
    Json plant;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"issued per m³",
       Json::parse(kIssued),
       Json::parse(kPlant),
       {"Centrale Est",
        "SARL Beton Est",
        "Zone industrielle",
        "Tel.",
        "0550 12 34 56",
        "NIF",
        "001616",
        "RC",
        "16/00-123",
        "NIS",
        "0987",
        "Tax article",
        "16012",
        "RENTAL NOTE",
        "Number BL-2024-0007",
        "Date",
        "2024-05-03",
        "Customer",
        "Sarl Batir",
        "Site",
        "Cite 500",
        "Equipment",
        "Pompe Putzmeister",
        "Booking ref.",
        "PB-0003",
        "Volume pumped (m³)",
        "Unit price",
        "Amount excl. tax",
        "12,40",
        "850 DA",
        "10 540 DA",
        "Hours on site: 6,50",
        "Amount excl. tax :",
        "10 540 DA",
        "VAT :",
        "19 % · 2 002,60 DA",
        "Amount incl. tax :",
        "12 542,60 DA",
        "Remarks: Pompe 42 m",
        "The rental company",
        "The customer"},
       {"Draft", "Cancellation reason"}},
      {"draft per day without a plant",
       with(kIssued, R"({"status": "draft", "basis": "day", "quantity": null, "days": 2, "hours": null,
                         "constructionSite": null, "vehicle": null, "booking": null, "notes": null})"),
       Json::object(),
       {"RENTAL NOTE", "Draft — not issued yet, nothing to invoice", "Customer", "Quantity billed", "2"},
       {"Tel.", "NIF", "Site", "Equipment", "Booking ref.", "Hours on site", "Remarks", "Cancellation reason",
        "Volume pumped"}},
      {"cancelled without a reason, in its own currency",
       with(kIssued, R"({"status": "cancelled", "currency": "EUR"})"),
       with(kPlant, R"({"legalName": "Centrale Est"})"),
       {"Cancellation reason:", "850 EUR", "12 542,60 EUR"},
       {"Draft", "SARL Beton Est", " DA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = PdfFile(pdfOf(c.note, c.plant)).layoutText();
    EXPECT_EQ(firstMissing(text, c.present), "") << text;
    for (const std::string& gone : c.absent) EXPECT_EQ(text.find(gone), std::string::npos) << gone << "\n" << text;
  }
  // The legal name equal to the name is not repeated.
  const std::string same =
      PdfFile(pdfOf(Json::parse(kIssued), with(kPlant, R"({"legalName": "Centrale Est"})"))).layoutText();
  EXPECT_EQ(same.find("Centrale Est"), same.rfind("Centrale Est")) << same;
}

TEST(RentalNotePdf, AMissingQuantityPrintsTheVolumeOrTheDays) {
  const struct {
    const char* patch;
    const char* shown;
  } cases[] = {
      {R"({"quantity": null})", "12,35"},
      {R"({"quantity": null, "basis": "day", "days": 3})", "3"},
      {R"({"quantity": 12.4})", "12,40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.patch);
    const std::string text = PdfFile(pdfOf(with(kIssued, c.patch), Json::parse(kPlant))).layoutText();
    // The order ties the figure to its row: it must come after the last column heading and before
    // the unit price.
    EXPECT_EQ(firstMissing(text, {"Amount excl. tax", std::string(c.shown), "850 DA"}), "") << text;
  }
}

TEST(RentalNotePdf, ArabicRunsRightToLeftWithTheValuesAgainstTheRightMargin) {
  const double left = app::bonPageMargin().left;
  // 595.2756 points is the width of A4, 210 mm at 72 points to the inch.
  const double right = 595.2756 - app::bonPageMargin().right;
  const PdfFile english(pdfOf(Json::parse(kIssued), Json::parse(kPlant), "en"));
  const PdfFile arabic(pdfOf(Json::parse(kIssued), Json::parse(kPlant), "ar"));
  // The booking number is a value of a field row: its start edge abuts the 64 point label
  // slot, which stands at the left margin in English and at the right one in Arabic.
  const Word enValue = wordAndLineEnd(english, "PB-0003").first;
  EXPECT_NEAR(enValue.xMin, left + 64, 1.5);
  const auto [arValue, arLineEnd] = wordAndLineEnd(arabic, "PB-0003");
  EXPECT_NEAR(arValue.xMax, right - 64, 1.5);
  // Its label fills the slot up to the right margin.
  EXPECT_GT(arLineEnd, right - 20);
  // The label may end up to 20 points short of the margin but stick out by no more than half a
  // point.
  EXPECT_LT(arLineEnd, right + 0.5);
  // The labels, shaped by Pango, extract in their logical order (words without the
  // lam-alef ligature, which poppler decomposes in its own order).
  const std::string text = arabic.layoutText();
  EXPECT_EQ(firstMissing(text, {"الهاتف", "التاريخ", "الزبون", "الورشة", "مرجع الحجز"}), "") << text;
  // The English label must be gone, which shows that the language changes the words and not just
  // the direction.
  EXPECT_EQ(text.find("Customer"), std::string::npos);
}

TEST(RentalNotePdf, AMissingFontFailsTheBuild) {
  // An empty note and plant are enough here, as the missing folder alone must raise the error.
  EXPECT_THROW(app::buildRentalNotePdf(app::RentalNotePrintLabels::of("en"), app::RentalNote{}, app::RentalPlant{},
                                       false, "/nonexistent"),
               fw::pdf::PdfError);
}

TEST(RentalNotePdf, LongRemarksNeverPushThePageOver) {
  std::string long_remarks;
  // 900 times 9 characters makes 8100, far more than one page has room for beside the other
  // blocks.
  for (int i = 0; i < 900; ++i) long_remarks += "remarque ";
  Json note = Json::parse(kIssued);
  note["notes"] = long_remarks;
  const PdfFile file(pdfOf(note, Json::parse(kPlant)));
  EXPECT_NE(file.info().find("Pages:           1\n"), std::string::npos);
  // The ellipsis between the heading and the signatures shows that the remarks were cut and that
  // the block after them still printed.
  EXPECT_EQ(firstMissing(file.layoutText(), {"Remarks:", "…", "The rental company"}), "");
}
