// The printed day plan read back through poppler (its words and their boxes): the heading
// and header of an empty day, a row per trip repeating its order, the empty and "—"
// cells, volumes with one decimal, "#" at the right edge in Arabic with every cell's
// text ending at its cell's right edge, and a long day flowing onto more pages.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <support/poppler_tools.h>

#include <async/run_sync.h>

#include "app/delivery_notes/plant_note_fonts.h"
#include "app/delivery_notes/test_print_dialog.h"
#include "features/concrete/plan_pdf.h"
#include "components/print_fonts.h"

namespace {

// One printed word with its bounding box in PDF points. Y runs down from the top of the page, so
// yMin is the upper edge and yMax the lower one. Pages count from 1, because wordsOf raises its
// counter at a page tag before it stores the words that follow.
struct Word {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// Every word of the document with its box, page by page.
std::vector<Word> wordsOf(const std::string& pdf) {
  // A named local, so it lives until the function returns and outlasts the tool run that reads its
  // path.
  testsupport::PdfFile file(pdf);
  const std::string html = testsupport::runTool({"pdftotext", "-bbox", file.path(), "-"});
  std::vector<Word> words;
  int page = 0;
  // One pattern matches both page tags and words, so matches arrive in document order and a word
  // belongs to the last page tag seen. Static, so it is compiled once for the whole run. Text is
  // kept as the tool wrote it, HTML entities included.
  static const std::regex token(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  // The iterator refers to html and token without copying them, which is why both are named
  // variables and not temporaries.
  for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    // A page tag leaves the five groups unmatched, hence the continue: std::stod on an empty group
    // would throw.
    if (m.str(0) == "<page ") {
      ++page;
      continue;
    }
    words.push_back(
        {page, std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4)), m.str(5)});
  }
  return words;
}

// Keeps order and repeats, so comparing the result with a list also checks reading order and the
// absence of extra words.
std::vector<std::string> textsOf(const std::vector<Word>& words) {
  std::vector<std::string> texts;
  for (const Word& w : words) texts.push_back(w.text);
  return texts;
}

// Finds the first exact match in document order, or nullptr. The pointer goes into the given
// vector, so keep that vector in a variable and leave it unchanged while the result is in use.
const Word* wordNamed(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

// Column labels are single words because the tool splits text at spaces and the header is compared
// word by word with kHeader. The prefixes "order-" and "trip-" reveal which of the two status
// callbacks filled a cell and with what stored status.
app::PlanPrintLabels printLabels() {
  app::PlanPrintLabels labels;
  labels.title = "Plan";
  labels.customer = "Customer";
  labels.site = "Site";
  labels.mix = "Mix";
  labels.unit = "m³";
  labels.truck = "Truck";
  labels.driver = "Driver";
  labels.status = "Status";
  labels.delivered = "Delivered";
  labels.orderStatusLabel = [](const std::string& s) { return "order-" + s; };
  labels.tripStatusLabel = [](const std::string& s) { return "trip-" + s; };
  return labels;
}

app::NamedRef printRef(std::string id, std::string name, std::optional<std::string> code = std::nullopt) {
  app::NamedRef ref;
  ref.id = std::move(id);
  ref.name = std::move(name);
  ref.code = std::move(code);
  return ref;
}

// orderId goes into requestId, the link planPrintRows uses to join a trip to its order. No driver
// is set, so the driver cell of these trips is expected empty.
app::ConcreteTrip printTrip(std::string id, std::string orderId, std::string status, double m3, std::string truck) {
  app::ConcreteTrip trip;
  trip.id = std::move(id);
  trip.requestId = std::move(orderId);
  trip.status = std::move(status);
  trip.plannedVolumeM3 = m3;
  trip.vehicle = printRef("v-" + truck, truck);
  return trip;
}

std::string planPdf(const app::PlanDay& day, bool rightToLeft) {
  return app::buildPlanPdf("2026-03-14", day, printLabels(), rightToLeft, app::printFonts(plantnotetest::kFontDir));
}

// The header in left-to-right reading order. "#" is not among the labels that printLabels sets;
// the other eight entries must stay equal to the ones there.
const std::vector<std::string> kHeader = {"#",     "Customer", "Site",   "Mix",      "m³",
                                          "Truck", "Driver",   "Status", "Delivered"};

}  // namespace

// 7.25 is exact in binary, so it is a true half: away from zero gives 7.3, where rounding halves
// to even would give 7.2. The sign is kept, so -2.25 becomes -2.3.
TEST(PlanPdf, VolumesHaveOneDecimalWithHalvesAwayFromZero) {
  for (const auto& [m3, text] : std::vector<std::pair<double, std::string>>{
           {12, "12.0"}, {7.25, "7.3"}, {7.24, "7.2"}, {0.05, "0.1"}, {0, "0.0"}, {-2.25, "-2.3"}})
    EXPECT_EQ(app::planPrintVolume(m3), text) << m3;
}

TEST(PlanPdf, TheLabelsSpeakTheUsersLanguage) {
  const app::PlanPrintLabels fr = app::planPrintLabels("fr");
  EXPECT_EQ(fr.title, "Planning béton");
  EXPECT_EQ(fr.delivered, "Livré");
  EXPECT_EQ(fr.tripStatusLabel("delivered"), "Livré");
  EXPECT_EQ(fr.orderStatusLabel("pending"), "À approuver");
  EXPECT_EQ(app::planPrintLabels("ar").customer, "العميل");
}

TEST(PlanPdf, AnEmptyDayPrintsTheHeadingAndTheHeaderOnly) {
  // The heading "Plan - 2026-03-14" comes back as three words. Equality of the full list also
  // rules out a placeholder row for a day without orders.
  std::vector<std::string> expected = {"Plan", "-", "2026-03-14"};
  expected.insert(expected.end(), kHeader.begin(), kHeader.end());
  EXPECT_EQ(textsOf(wordsOf(planPdf(app::PlanDay{}, false))), expected);
}

TEST(PlanPdf, ARowPerTripRepeatsItsOrder) {
  app::PlanDay day;
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "R-17";
  order.customer = printRef("c1", "ACME");
  order.constructionSite = printRef("s1", "Tower");
  order.mix = printRef("m1", "Fine", "B350");
  day.orders.push_back(order);
  // An order with neither trips nor customer: it still gets one row, filled from its own requested
  // volume and status.
  app::ConcreteOrder bare;
  bare.id = "o2";
  bare.requestNumber = "R-18";
  bare.status = "pending";
  bare.requestedVolumeM3 = 12;
  day.orders.push_back(bare);
  // t2 points to "o2x", which matches no order, so it must yield no row. Order o2 thereby stays
  // without trips, and the truck "Other" must not be printed.
  day.trips = {printTrip("t1", "o1", "delivered", 7.25, "T1"), printTrip("t2", "o2x", "planned", 1, "Other"),
               printTrip("t3", "o1", "loading", 8, "T3"), printTrip("t4", "o1", "planned", 4, "T4")};
  // A trip's row shows that trip's volume, truck and status, so 7.25 prints as 7.3, and "X" marks
  // a delivered trip. A missing customer prints "—", while a missing site or mix leaves the cell
  // blank.
  const auto rows = app::planPrintRows(day, printLabels());
  const std::vector<std::vector<std::string>> expected = {
      {"R-17", "ACME", "Tower", "Fine", "7.3", "T1", "", "trip-delivered", "X"},
      {"R-17", "ACME", "Tower", "Fine", "8.0", "T3", "", "trip-loading", ""},
      {"R-17", "ACME", "Tower", "Fine", "4.0", "T4", "", "trip-planned", ""},
      {"R-18", "—", "", "", "12.0", "", "", "order-pending", ""}};
  EXPECT_EQ(rows, expected);
  const std::vector<Word> words = wordsOf(planPdf(day, false));
  for (const char* text : {"R-17", "ACME", "Tower", "Fine"})
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; }), 3) << text;
  EXPECT_EQ(wordNamed(words, "B350"), nullptr) << "the mix's name, not its code";
  EXPECT_NE(wordNamed(words, "—"), nullptr);
  EXPECT_EQ(wordNamed(words, "Other"), nullptr);
}

TEST(PlanPdf, InArabicTheTableRunsFromTheRightEdge) {
  app::PlanDay day;
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "R-17";
  order.customer = printRef("c1", "ACME");
  day.orders.push_back(order);
  day.trips = {printTrip("t1", "o1", "delivered", 7, "T1")};
  const std::vector<Word> ltr = wordsOf(planPdf(day, false));
  const std::vector<Word> rtl = wordsOf(planPdf(day, true));
  // A4 landscape width less the margin, in points: 841.89 - 56.69 = 785.20.
  const double rightEdge = 841.89 - 56.69;
  const Word* hashLtr = wordNamed(ltr, "#");
  const Word* hashRtl = wordNamed(rtl, "#");
  ASSERT_TRUE(hashLtr && hashRtl);
  EXPECT_LT(hashLtr->xMin, 56.69 + 10) << "left to right, # at the left";
  for (const std::string& text : kHeader)
    if (text != "#") EXPECT_LT(wordNamed(rtl, text)->xMax, hashRtl->xMin) << text;
  EXPECT_NEAR(hashRtl->xMax, rightEdge - 3, 1.5) << "# ends at its cell's right edge, the page's";
  // Each cell's text ends at its cell's right edge: the customer's cell is the second from
  // the right, as wide as in the left-to-right table.
  const Word* customerLtr = wordNamed(ltr, "Customer");
  const Word* acmeRtl = wordNamed(rtl, "ACME");
  const Word* customerRtl = wordNamed(rtl, "Customer");
  ASSERT_TRUE(customerLtr && acmeRtl && customerRtl);
  // "ACME" and "Customer" differ in width, so their right edges agree only when both are aligned
  // to the right of the same column.
  EXPECT_NEAR(acmeRtl->xMax, customerRtl->xMax, 1.0);
  const double hashCell = hashLtr->xMin - 56.69;  // the padding
  EXPECT_NEAR(hashCell, 3, 1.5);
}

TEST(PlanPdf, AnArabicHeadingKeepsTheDayInItsOrder) {
  app::PlanPrintLabels labels = printLabels();
  labels.title = "مخطط الخرسانة";
  const std::vector<std::string> words = textsOf(wordsOf(
      app::buildPlanPdf("2026-03-14", app::PlanDay{}, labels, true, app::printFonts(plantnotetest::kFontDir))));
  // After Arabic letters, bidirectional layout can place the hyphenated groups from right to left,
  // which would show the day as 14-03-2026.
  EXPECT_NE(std::find(words.begin(), words.end(), "2026-03-14"), words.end()) << testing::PrintToString(words);
  EXPECT_EQ(std::find(words.begin(), words.end(), "14-03-2026"), words.end());
}

TEST(PlanPdf, ALongDayFlowsOntoMorePagesWithoutLosingARow) {
  app::PlanDay day;
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "R-1";
  day.orders.push_back(order);
  for (int i = 1; i <= 150; ++i)
    day.trips.push_back(printTrip("t" + std::to_string(i), "o1", "planned", 1, "T" + std::to_string(i)));
  const std::vector<Word> words = wordsOf(planPdf(day, false));
  int pages = 0;
  for (const Word& w : words) pages = std::max(pages, w.page);
  EXPECT_GT(pages, 1);
  // Truck names are unique and compared whole, so T1 is not found in T10. A count of 1 catches a
  // row lost at a page break as well as one printed twice.
  for (int i = 1; i <= 150; ++i) {
    const std::string truck = "T" + std::to_string(i);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == truck; }), 1) << truck;
  }
  for (const Word& w : words) {
    // With the margins, text must stay between 56.69 and 595.28 - 56.69 = 538.59 points from the
    // top, give or take one point.
    EXPECT_LE(w.yMax, 595.28 - 56.69 + 1) << w.text << " on page " << w.page;
    EXPECT_GE(w.yMin, 56.69 - 1) << w.text;
  }
  EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == "#"; }), pages)
      << "the header on every page";
}

TEST(PlanPdf, PrintingOpensTheDialogOnAnA4LandscapeDocumentNamedAfterTheDay) {
  engine::Messenger messenger;
  // Built on the same messenger as the printing client, so it receives the print call and records
  // it in place of a real dialog.
  printtest::TestPrintDialog dialog(messenger);
  auto printing = std::make_shared<const fw::PrintingClient>(messenger);
  app::PlanDay day;
  fw::runSync(app::printPlan("2026-03-14", day, printLabels(), false, printing, plantnotetest::kFontDir));
  ASSERT_EQ(dialog.calls.size(), 1u);
  EXPECT_EQ(dialog.calls[0].name, "Plan 2026-03-14");
  EXPECT_NEAR(dialog.calls[0].format["width"].get<double>(), 841.89, 0.01);
  EXPECT_NEAR(dialog.calls[0].format["height"].get<double>(), 595.28, 0.01);
  EXPECT_NEAR(dialog.calls[0].format["marginLeft"].get<double>(), 56.69, 0.01);
  EXPECT_EQ(textsOf(wordsOf(dialog.calls[0].document)).at(0), "Plan");

  // With a failure set, the dialog's error must come back out of printPlan through runSync instead
  // of being swallowed.
  dialog.failure = "no printer";
  EXPECT_ANY_THROW(
      fw::runSync(app::printPlan("2026-03-14", day, printLabels(), false, printing, plantnotetest::kFontDir)));
}
