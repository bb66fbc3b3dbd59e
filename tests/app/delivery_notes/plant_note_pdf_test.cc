// The plant's delivery note as poppler reads it back: one A5 landscape page embedding
// only IBM Plex Sans Arabic, its texts in the order of the form, its value cells, its
// tick boxes read from a 150 dpi raster, the same page twice from one note, and the
// failures of a broken note or a missing font.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <json/format_error.h>
#include <pdf/pdf_document.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <support/poppler_tools.h>

#include "app/delivery_notes/plant_note_fonts.h"
#include "components/print_fonts.h"
#include "features/delivery_notes/plant_delivery_note_pdf.h"

using app::DeliveryNoteData;
using fw::Json;
using plantnotetest::kFontDir;
using testsupport::PdfFile;

namespace {

// The weights are chosen to give plain results with the volume of 8: cement 2800 / 8 = 350,00,
// Medaflow 24 / 8 = 3,00, and water over cement 1440 / 2800 = 0,51. The times are UTC and print
// one hour later in the plant's zone.
const char* kSampleNote = R"({
  "number": "BL-20240307-0042", "date": "2024-03-07", "status": "loaded",
  "plant": {"name": "Groupe — Centrale Est", "phone": "0550 12 34 56", "timezone": "Africa/Algiers"},
  "customer": {"name": "Sarl Bâtir", "accountRef": "C-0193"},
  "site": {"name": "Cité 500 logts"},
  "order": {"pumpRequired": true},
  "vehicle": {"name": "Toupie 12", "plate": "01234-116-16"},
  "driver": "Karim BELKACEM",
  "orderedM3": 24, "cumulatedM3": 16, "volumeM3": 8,
  "loadedAt": "2024-03-07T06:05:09Z", "departureAt": "2024-03-07T06:20:00Z",
  "weights": [
    {"label": "Ciment CPJ 45", "quantity": 2800, "unit": "kg"},
    {"label": "Eau", "quantity": 1440, "unit": "l"},
    {"label": "Medaflow 30", "quantity": 24, "unit": "kg"},
    {"label": "Gravier 8/15", "quantity": 7200, "unit": "kg"}
  ]
})";

Json sample() { return Json::parse(kSampleNote); }

// Takes the note by value and returns the changed copy, so calls can be nested for two changes.
// The path is a JSON pointer; a key that is not there yet, such as /overrides, is created.
Json with(Json note, const std::string& path, Json value) {
  note[Json::json_pointer(path)] = std::move(value);
  return note;
}

// Goes through the public builder and gives the bytes alone. Tests that need to know where a cell
// or box lies use drawNote.
std::string buildPdf(const Json& note) {
  return fw::runSync(app::buildPlantDeliveryNotePdf(DeliveryNoteData(note), kFontDir));
}

struct Drawn {
  std::string pdf;
  app::PlantNoteLayout layout;
};
// Draws on a document made here, with the same format and faces, because drawPlantDeliveryNote
// returns the rectangles of the cells and tick boxes. The other tests use them to find their place
// in the finished page.
Drawn drawNote(const Json& note) {
  const auto format = app::plantNoteFormat();
  fw::pdf::PdfDocument document(app::printFonts(kFontDir), format.width, format.height);
  auto layout = app::drawPlantDeliveryNote(document, DeliveryNoteData(note));
  return {document.finish(), std::move(layout)};
}

// Drops spaces and line ends that text extraction may put into a cell, so "karim belkacem"
// compares as karimbelkacem. Only ASCII blanks go, which leaves the bytes of accented letters
// whole.
std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!g_ascii_isspace(c)) out += c;
  return out;
}

// Whether a tick box holds a mark: dark pixels well inside its border.
bool ticked(const PdfFile::Raster& raster, const fw::pdf::Rect& box, int dpi) {
  // Rectangles are in points, 72 to the inch, and the raster in pixels: at 150 dpi one point is
  // about 2.08 pixels. The inset of 2.5 points keeps the border out of the count; an 11 point box
  // leaves 6 points, about 12 pixels, each way.
  const double scale = dpi / 72.0;
  int dark = 0;
  for (int y = static_cast<int>((box.y + 2.5) * scale); y < static_cast<int>((box.y + box.height - 2.5) * scale); ++y)
    for (int x = static_cast<int>((box.x + 2.5) * scale); x < static_cast<int>((box.x + box.width - 2.5) * scale); ++x)
      if (raster.at(x, y) < 128) ++dark;
  // A few grey pixels from smoothing must not pass for a mark.
  return dark > 10;
}

// Whether the box's border is drawn: dark pixels on its top edge.
bool framed(const PdfFile::Raster& raster, const fw::pdf::Rect& box, int dpi) {
  const double scale = dpi / 72.0;
  // A thin line seldom falls exactly on one row of pixels, so the rows above and below are looked
  // at too, with a milder limit for dark than in ticked(). The ends of the edge are skipped so
  // that the upright sides do not count.
  const int y = static_cast<int>(std::lround(box.y * scale));
  int dark = 0;
  for (int x = static_cast<int>((box.x + 2) * scale); x < static_cast<int>((box.x + box.width - 2) * scale); ++x)
    if (raster.at(x, y) < 160 || raster.at(x, y - 1) < 160 || raster.at(x, y + 1) < 160) ++dark;
  return dark > 10;
}

}  // namespace

TEST(PlantNotePdf, OneA5LandscapePageInTheBundledFacesOnly) {
  const PdfFile file(buildPdf(sample()));
  const std::string info = file.info();
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  const auto size = info.find("Page size:");
  ASSERT_NE(size, std::string::npos) << info;
  double width = 0, height = 0;
  std::string by;
  // "Page size:" is 10 characters long; what follows reads as a number, the word between, and a
  // number. A5 on its side is 210 by 148 mm, which makes 595.28 by 419.53 points.
  std::istringstream(info.substr(size + 10)) >> width >> by >> height;
  EXPECT_NEAR(width, 595.28, 0.01);
  EXPECT_NEAR(height, 419.53, 0.01);

  std::istringstream fonts(file.fonts());
  std::string line;
  std::getline(fonts, line);  // head
  std::getline(fonts, line);  // rule
  std::vector<std::string> names;
  while (std::getline(fonts, line)) {
    // The row is split at blanks, and a type such as "CID TrueType" is two words, so it fills both
    // type and subtype and the fifth word is the embedding flag.
    std::istringstream row(line);
    std::string name, type, subtype, encoding, emb;
    row >> name >> type >> subtype >> encoding >> emb;
    // An embedded subset has a tag and a plus sign before its name. Without a plus sign find gives
    // npos, and npos + 1 wraps to 0, which keeps the whole name.
    names.push_back(name.substr(name.find('+') + 1));
    EXPECT_EQ(emb, "yes") << line;
    EXPECT_NE(line.find("TrueType"), std::string::npos) << line;
  }
  std::sort(names.begin(), names.end());
  // unique only drops neighbours that are equal, so the sort has to come first. A face listed more
  // than once then counts as one.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"IBMPlexSansArabic", "IBMPlexSansArabic-Bold"})) << file.fonts();
}

TEST(PlantNotePdf, TheTextsComeInTheOrderOfTheForm) {
  const std::string text = PdfFile(buildPdf(sample())).layoutText();
  // pdftotext -layout reads side-by-side blocks line by line: the identity row's right
  // block shares the lines of its table, the pump table those of the truck table.
  const std::vector<std::string> order = {
      "CENTRALE EST",
      "UNITE CENTRALE A BETON",
      "TEL:0550 12 34 56",
      "Code Client",
      "C-0193",
      "07/03/2024",
      "Client",
      "SARL BÂTIR",
      "BON DE LIVRAISON",
      "Site",
      "Cité 500 logts",
      "BL-20240307-0042",
      "BETON",
      "CIMENT",
      "SUPER PLASTIFIANT",
      "ACCELERATEUR",
      "HYDROFUGE",
      "Qte cmd.",
      "Qte accum.",
      "Quantité",
      "CPJ",
      "CRS",
      "Dosage",
      "OUI",
      "NON",
      "Dosage",
      "OUI",
      "NON",
      "OUI",
      "NON",
      "24,00",
      "16,00",
      "8,00",
      "350,00",
      "3,00",
      "N°",
      "POMPE",
      "Eau E/C",
      "NOM DU CHAUFFEUR",
      "CAMION MATRICULE",
      "CAMION",
      "OUI",
      "NON",
      "0,51",
      "karim belkacem",
      "01234-116-16",
      "12",
      "Heure 1ere gachée",
      "07:05:09",
      "Heure sortie",
      "07:20:00",
      "CACHET ET SIGNATURE DU CLIENT",
      "NOM DE L'OPERATEUR",
      "- L'entreprise décline toute responsabilité en cas de rajout de l'eau par le client",
      "- L'immobilisation du camion malaxeur sur le site client ne dépassera en aucun cas "
      "les 30 minutes"};
  // The search goes on behind the last hit, so repeated words such as OUI, NON and Dosage each
  // need an occurrence of their own, and a text in the wrong place is not found.
  std::size_t at = 0;
  for (const auto& expected : order) {
    const auto found = text.find(expected, at);
    ASSERT_NE(found, std::string::npos) << "\"" << expected << "\" after offset " << at << " in\n" << text;
    at = found + expected.size();
  }
  // The part of the plant's name before the dash is left out of the heading: "Groupe — Centrale
  // Est" prints as CENTRALE EST.
  EXPECT_EQ(text.find("GROUPE"), std::string::npos);
}

TEST(PlantNotePdf, ValueCellsHoldTheirValues) {
  struct Case {
    const char* name;
    Json note;
    const char* cell;
    std::string expected;
  };
  // The truck number is the digits in the vehicle's name, and empty without them. A dosage
  // override of null empties the cell although the weights would give 350,00. An absent volume
  // prints as 0,00, while a volume of 0 leaves the water/cement ratio empty. In Dubai, four hours
  // ahead, 06:05:09 UTC prints as 10:05:09.
  const std::vector<Case> cases = {
      {"truck number", sample(), "truckNumber", "12"},
      {"truck without digits", with(sample(), "/vehicle/name", "Toupie"), "truckNumber", ""},
      {"plate", sample(), "plate", "01234-116-16"},
      {"driver in lower case", sample(), "driver", "karimbelkacem"},
      {"no driver", with(sample(), "/driver", nullptr), "driver", ""},
      {"ordered", sample(), "ordered", "24,00"},
      {"absent volume", with(sample(), "/volumeM3", nullptr), "volume", "0,00"},
      {"cement dosage", sample(), "cementDosage", "350,00"},
      {"cement dosage emptied", with(sample(), "/overrides", Json::parse(R"({"cementDosage":null})")), "cementDosage",
       ""},
      {"plasticiser dosage", sample(), "plasticiserDosage", "3,00"},
      {"water/cement", sample(), "waterCement", "0,51"},
      {"volume 0 empties the ratio", with(sample(), "/volumeM3", 0), "waterCement", ""},
      {"loading in the plant's zone", with(sample(), "/plant/timezone", "Asia/Dubai"), "loadedAt", "10:05:09"},
      {"no departure", with(sample(), "/departureAt", nullptr), "departureAt", ""},
  };
  for (const auto& c : cases) {
    const auto drawn = drawNote(c.note);
    // at() throws for a name the layout does not have, so a renamed cell fails the test instead of
    // reading an empty rectangle.
    const auto& box = drawn.layout.cells.at(c.cell);
    // Reads only the text inside the cell's rectangle, so the right value printed in the wrong
    // cell does not pass.
    EXPECT_EQ(squeezed(PdfFile(drawn.pdf).textIn(box.x, box.y, box.width, box.height)), c.expected) << c.name;
  }
}

TEST(PlantNotePdf, HeaderAndNumberLines) {
  struct Case {
    const char* name;
    Json note;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // A phone of blanks counts as none, and an empty plant name brings in the default heading. The
  // date may come as a day, an instant or already in French form. The last row can look for
  // 2024-03-07 with its hyphens because the note's number writes those digits without them.
  const std::vector<Case> cases = {
      {"no phone", with(sample(), "/plant/phone", nullptr), {"CENTRALE EST"}, {"TEL:"}},
      {"blank phone", with(sample(), "/plant/phone", "  "), {}, {"TEL:"}},
      {"no plant name", with(sample(), "/plant/name", ""), {"SARL TOLBRENN"}, {}},
      {"no number", with(sample(), "/number", nullptr), {"BON DE LIVRAISON"}, {"BL-"}},
      {"a date already French", with(sample(), "/date", "07/03/2024"), {"07/03/2024"}, {}},
      {"an instant as the date", with(sample(), "/date", "2024-03-07T00:00:00Z"), {"07/03/2024"}, {"2024-03-07"}},
  };
  for (const auto& c : cases) {
    const std::string text = PdfFile(buildPdf(c.note)).layoutText();
    for (const auto& expected : c.present)
      EXPECT_NE(text.find(expected), std::string::npos) << c.name << ": " << expected;
    for (const auto& unexpected : c.absent)
      EXPECT_EQ(text.find(unexpected), std::string::npos) << c.name << ": " << unexpected;
  }
  // Without a number the line under the title stays, empty: the site row below the
  // identity block does not move up.
  const auto numbered = drawNote(sample());
  const auto unnumbered = drawNote(with(sample(), "/number", nullptr));
  // Both pages come from the same sums, so the positions can be compared exactly.
  EXPECT_EQ(numbered.layout.cells.at("ordered").y, unnumbered.layout.cells.at("ordered").y);
}

TEST(PlantNotePdf, TickBoxesReadFromTheRaster) {
  constexpr int kDpi = 150;
  struct Case {
    const char* name;
    Json note;
    std::map<std::string, bool> ticks;
  };
  // An empty note ticks NON in all four pairs but neither cement box, as no cement is known.
  // Labels are recognised in capitals with accents too. In the last row the override "no" is a
  // text and not a false, and the plasticiser stays at OUI.
  const std::vector<Case> cases = {
      {"absent flags",
       Json::parse("{}"),
       {{"cpj", false},
        {"crs", false},
        {"plasticiserYes", false},
        {"plasticiserNo", true},
        {"acceleratorYes", false},
        {"acceleratorNo", true},
        {"waterRepellentYes", false},
        {"waterRepellentNo", true},
        {"pumpYes", false},
        {"pumpNo", true}}},
      {"the sample",
       sample(),
       {{"cpj", true},
        {"crs", false},
        {"plasticiserYes", true},
        {"plasticiserNo", false},
        {"acceleratorYes", false},
        {"acceleratorNo", true},
        {"waterRepellentYes", false},
        {"waterRepellentNo", true},
        {"pumpYes", true},
        {"pumpNo", false}}},
      {"sulphate-resisting, accelerated, water-repellent, no pump",
       with(with(sample(), "/weights",
                 Json::parse(R"([{"label":"CRS 42,5","quantity":350},{"label":"ACCÉLÉRATEUR","quantity":2},
                                 {"label":"Hydrofuge","quantity":1}])")),
            "/order/pumpRequired", false),
       {{"cpj", false},
        {"crs", true},
        {"plasticiserYes", false},
        {"plasticiserNo", true},
        {"acceleratorYes", true},
        {"acceleratorNo", false},
        {"waterRepellentYes", true},
        {"waterRepellentNo", false},
        {"pumpYes", false},
        {"pumpNo", true}}},
      {"overrides",
       with(sample(), "/overrides", Json::parse(R"({"cpj":false,"crs":true,"plasticiser":"no","pumpRequired":false})")),
       {{"cpj", false},
        {"crs", true},
        {"plasticiserYes", true},
        {"plasticiserNo", false},
        {"pumpYes", false},
        {"pumpNo", true}}},
  };
  for (const auto& c : cases) {
    const auto drawn = drawNote(c.note);
    const auto raster = PdfFile(drawn.pdf).raster(kDpi);
    // At 150 dpi the page is about 1240 pixels wide; one pixel is left for rounding. If the scale
    // were off, the boxes would be sought in the wrong place.
    EXPECT_NEAR(raster.width, 595.2756 * kDpi / 72, 1) << c.name;
    // Two boxes for the cement and an OUI and NON pair for each of plasticiser, accelerator, water
    // repellent and pump.
    EXPECT_EQ(drawn.layout.ticks.size(), 10u);
    for (const auto& [name, expected] : c.ticks) {
      const auto& box = drawn.layout.ticks.at(name);
      EXPECT_NEAR(box.width, 11, 1e-9);
      // Checked first because an unticked box and an empty stretch of paper look alike to
      // ticked().
      EXPECT_TRUE(framed(raster, box, kDpi)) << c.name << ": " << name;
      EXPECT_EQ(ticked(raster, box, kDpi), expected) << c.name << ": " << name;
    }
  }
}

TEST(PlantNotePdf, TheSameNoteDrawsTheSamePage) {
  const std::string first = buildPdf(sample());
  const std::string second = buildPdf(sample());
  const PdfFile a(first), b(second);
  // Text and pixels are compared, not the bytes of the files, so the test says nothing about data
  // that does not show on the page.
  EXPECT_EQ(a.layoutText(), b.layoutText());
  EXPECT_EQ(a.raster(72).pixels, b.raster(72).pixels);
}

TEST(PlantNotePdf, ABrokenNoteFailsTheBuild) {
  // Each value has the wrong type for its key: a text and a number where objects belong, and a
  // number where an id is a text.
  for (const auto& [path, value] :
       std::vector<std::pair<std::string, Json>>{{"/vehicle", "Toupie 12"}, {"/plant", 3}, {"/driverId", 17}}) {
    try {
      buildPdf(with(sample(), path, value));
      // Reached only if the build did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << path << " was accepted";
    } catch (const fw::FormatError& error) {
      // substr(1) takes the slash off the path, so the error has to name the key that was wrong.
      EXPECT_NE(std::string(error.what()).find(path.substr(1)), std::string::npos) << error.what();
    }
  }
}

TEST(PlantNotePdf, FacesThatDoNotResolveFailTheBuild) {
  testsupport::TempDir dir;
  // Can store a font under another one's name, which is how a regular face ends up as the bold
  // file.
  const auto copy = [&](const char* from, const char* to) {
    std::filesystem::copy_file(kFontDir + "/" + from, dir.file(to));
  };
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    std::string message;
  };
  // The first two rows lack a file; the last two have both files but with the wrong face inside.
  // The name of the file is therefore not enough: family and weight are checked from the font
  // itself.
  const std::vector<Case> cases = {
      {"no fonts", {}, "font file cannot be loaded: "},
      {"no bold", {{"IBMPlexSansArabic-Regular.ttf", "IBMPlexSansArabic-Regular.ttf"}}, "font file cannot be loaded: "},
      {"a regular face as the bold",
       {{"IBMPlexSansArabic-Regular.ttf", "IBMPlexSansArabic-Regular.ttf"},
        {"IBMPlexSansArabic-Regular.ttf", "IBMPlexSansArabic-Bold.ttf"}},
       "is not IBM Plex Sans Arabic of weight 700"},
      {"another family",
       {{"IBMPlexSansArabic-Regular.ttf", "IBMPlexSansArabic-Regular.ttf"},
        {"lucide.ttf", "IBMPlexSansArabic-Bold.ttf"}},
       "is not IBM Plex Sans Arabic of weight 700"},
  };
  for (const auto& c : cases) {
    // The directory is shared by the cases. Files left from the one before would supply faces this
    // case wants missing, and copy_file fails when its target exists.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry);
    for (const auto& [from, to] : c.files) copy(from, to);
    try {
      // Uses the test's directory in place of kFontDir, with a note that is known to build, so the
      // fonts are the only cause of failure.
      fw::runSync(app::buildPlantDeliveryNotePdf(DeliveryNoteData(sample()), dir.path()));
      ADD_FAILURE() << c.name << " built";
    } catch (const fw::pdf::PdfError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
    }
  }
}
