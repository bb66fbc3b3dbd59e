/*
 * Draws a trip's delivery note as one landscape A5 page and returns it as PDF bytes. A cursor runs
 * down the page: each section draws at it and moves it on by the height it used, so the sections
 * must run in page order, and the conditions come last because they are pushed to the bottom
 * margin. While drawing, the rectangles of the figures, truck values, times and tick boxes are
 * collected by name into the layout handed back to the caller. The note's shape is checked before
 * anything is drawn.
 */
#include "features/delivery_notes/plant_delivery_note_pdf.h"

#include <pdf/page_size.h>
#include <text/letter_case.h>
#include <ui/bundled_fonts.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "components/print_fonts.h"
#include "data/concrete/domain/plant_mix_flags.h"

namespace app {

namespace {

using fw::pdf::Align;
using fw::pdf::PdfDocument;
using fw::pdf::Rect;
using fw::pdf::TextStyle;

using fw::pdf::millimetres;

constexpr const char* kFamily = kPrintFamily;
// About 595 by 420 points. The bare positions and sizes below are in the same unit, and
// `millimetres` converts the margins to it.
constexpr fw::pdf::PageSize kPage = fw::pdf::kA5.landscape();
constexpr double kPageWidth = kPage.width;
constexpr double kPageHeight = kPage.height;
constexpr double kMarginLeft = millimetres(13);
constexpr double kMarginRight = millimetres(13);
constexpr double kMarginTop = millimetres(6);
constexpr double kMarginBottom = millimetres(5);
constexpr double kLabelPadding = 3;
constexpr double kTickSide = 11;

TextStyle style(double size, bool bold = false, Align align = Align::start, bool wrap = false) {
  return TextStyle{kFamily, size, bold, align, wrap, false};
}

const TextStyle kLabel = style(8, false, Align::centre);
const TextStyle kFigure = style(9, true, Align::centre);

double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// The left edges of columns that start at `x`.
std::vector<double> columnLefts(double x, const std::vector<double>& widths) {
  // Each left edge is the previous one plus its width: from 10 with widths 5 and 7 the edges are
  // 10 and 15. The right end, 22, is not returned.
  std::vector<double> lefts;
  for (double width : widths) {
    lefts.push_back(x);
    x += width;
  }
  return lefts;
}

// The check mark in its 10 × 10 view box.
const fw::pdf::Polyline kCheckMark{10, 10, {{1.5, 5.5}, {4, 8}, {8.5, 2}}, 2.4};

// An 11 × 11 box centred in `cell`, checked when `value` holds; its rectangle.
Rect drawTick(PdfDocument& page, const Rect& cell, bool value) {
  // Half the spare space goes on each side: in a cell 20 wide and 15 high the box starts 4.5 in
  // and 2 down.
  const Rect box{cell.x + (cell.width - kTickSide) / 2, cell.y + (cell.height - kTickSide) / 2, kTickSide, kTickSide};
  page.strokeRect(box);
  if (value) page.strokePolyline(kCheckMark, box);
  return box;
}

// A row of cells drawn as a bordered table.
struct Row {
  double y;
  double height;
  std::vector<double> lefts;
  std::vector<double> widths;
  Rect cell(std::size_t i) const { return {lefts[i], y, widths[i], height}; }
};

// Draws one page, once: `y_` starts at the top margin and is never set back. The document and the
// note are held by reference and have to outlive the object, while the printed flags are worked
// out once in the constructor.
class PlantNotePage {
 public:
  PlantNotePage(PdfDocument& page, const DeliveryNoteData& note)
      : page_(page), note_(note), values_(plantNoteValues(note)) {}

  PlantNoteLayout draw() {
    header();
    y_ += 4;
    identity();
    y_ += 6;
    mixTable();
    y_ += 4;
    truckRow();
    y_ += 4;
    times();
    y_ += 6;
    signatures();
    conditions();
    return layout_;
  }

 private:
  double width() const { return kPageWidth - kMarginLeft - kMarginRight; }

  void line(const std::string& text, const TextStyle& style) {
    y_ += page_.drawText(text, style, kMarginLeft, y_, width());
  }

  void header() {
    line(plantTitle(note_.plant()), style(15));
    line("UNITE CENTRALE A BETON", style(9));
    // Without a phone no line is drawn and the sections below move up.
    if (auto phone = note_.plantPhone()) line("TEL:" + *phone, style(9));
  }

  // Two blocks side by side, client details on the left and date, title and number on the right,
  // with their bottom edges level. Both are measured first, because the taller one sets the
  // height.
  void identity() {
    const std::string date = dmy(note_.date());
    const std::string title = "BON DE LIVRAISON";
    const std::string number = note_.number().value_or("");
    const TextStyle small = style(9, false, Align::end);
    const TextStyle big = style(12, true, Align::end);
    // The right block is as wide as its widest line.
    const double rightWidth =
        std::max({naturalWidth(date, small), naturalWidth(title, big), naturalWidth(number, small)});
    const double rightHeight = page_.textHeight(date, small, rightWidth) + 3 +
                               page_.textHeight(title, big, rightWidth) + 3 +
                               page_.textHeight(number, small, rightWidth);

    const TextStyle cell = style(9);
    const std::vector<std::pair<std::string, std::string>> rows = {{"Code Client", note_.customerCode()},
                                                                   {"Client", fw::upperCasedText(note_.customer())},
                                                                   {"Site", note_.site()}};
    const double leftWidth = width() - rightWidth;
    // 62 is the width of the label column. The lower bound keeps the width from going negative
    // when a long number makes the right block wide.
    const double valueWidth = std::max(leftWidth - 62, 0.0);
    std::vector<double> heights;
    for (const auto& [label, value] : rows)
      heights.push_back(std::max(page_.textHeight(label, cell, 62), page_.textHeight(value, cell, valueWidth)) + 3);
    const double leftHeight = sum(heights);
    const double height = std::max(leftHeight, rightHeight);

    // The shorter block starts lower: with 40 on the left and 50 on the right the height is 50 and
    // the left block starts 10 down.
    double y = y_ + height - leftHeight;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      page_.drawText(rows[i].first, cell, kMarginLeft, y + 1.5, 62);
      page_.drawText(rows[i].second, cell, kMarginLeft + 62, y + 1.5, valueWidth);
      y += heights[i];
    }
    const double rightX = kMarginLeft + leftWidth;
    y = y_ + height - rightHeight;
    y += page_.drawText(date, small, rightX, y, rightWidth) + 3;
    y += page_.drawText(title, big, rightX, y, rightWidth) + 3;
    page_.drawText(number, small, rightX, y, rightWidth);
    y_ += height;
  }

  void mixTable() {
    // These weights are the sub-columns' weights below, added up and multiplied by 100: 3 × 1.2 =
    // 3.6 for 360, 0.55 + 0.55 + 0.95 = 2.05 for 205. Changing a width in one list needs the same
    // change in the other, or the borders no longer line up.
    const auto groups = fw::pdf::columnWidths({360, 205, 190, 110, 110}, width());
    labelledRow(groups, 15, {"BETON", "CIMENT", "SUPER PLASTIFIANT", "ACCELERATEUR", "HYDROFUGE"});

    const auto columns =
        fw::pdf::columnWidths({1.2, 1.2, 1.2, 0.55, 0.55, 0.95, 0.55, 0.55, 0.8, 0.55, 0.55, 0.55, 0.55}, width());
    labelledRow(columns, 13,
                {"Qte cmd.", "Qte accum.", "Quantité", "CPJ", "CRS", "Dosage", "OUI", "NON", "Dosage", "OUI", "NON",
                 "OUI", "NON"});

    const Row row{y_, 15, columnLefts(kMarginLeft, columns), columns};
    page_.drawGrid(kMarginLeft, y_, columns, {15});
    const auto& flags = values_.flags;
    figure("ordered", row.cell(0), frNumber(note_.ordered()));
    figure("cumulated", row.cell(1), frNumber(note_.cumulated()));
    figure("volume", row.cell(2), frNumber(note_.volume()));
    // CPJ and CRS are separate flags, so both or neither may be ticked; the OUI and NON pairs
    // below come from one flag each, so exactly one of the two is.
    tick("cpj", row.cell(3), flags.cpj);
    tick("crs", row.cell(4), flags.crs);
    figure("cementDosage", row.cell(5), frNumber(flags.cementDosage));
    tick("plasticiserYes", row.cell(6), flags.plasticiser);
    tick("plasticiserNo", row.cell(7), !flags.plasticiser);
    figure("plasticiserDosage", row.cell(8), frNumber(flags.plasticiserDosage));
    tick("acceleratorYes", row.cell(9), flags.accelerator);
    tick("acceleratorNo", row.cell(10), !flags.accelerator);
    tick("waterRepellentYes", row.cell(11), flags.waterRepellent);
    tick("waterRepellentNo", row.cell(12), !flags.waterRepellent);
    y_ += 15;
  }

  void truckRow() {
    const double top = y_;
    // Left: driver, plate and truck number.
    const auto left = fw::pdf::columnWidths({2.2, 1.7, 0.6}, 340);
    const auto lefts = columnLefts(kMarginLeft, left);
    const TextStyle head = style(8, false, Align::centre, true);
    const TextStyle value = style(8.5, false, Align::centre);
    const std::vector<std::string> heads = {"NOM DU CHAUFFEUR", "CAMION MATRICULE", "N° CAMION"};
    const std::string driver = note_.driver() == "—" ? std::string() : fw::lowerCasedText(note_.driver());
    const std::vector<std::string> values = {driver, note_.vehiclePlate(), note_.truckNumber()};
    const std::vector<std::string> names = {"driver", "plate", "truckNumber"};
    double headHeight = 0, valueHeight = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // The widths are reduced by twice the padding used for drawing, 2 for the heads and 3 for
      // the values, so the text is measured at the width it will get.
      headHeight = std::max(headHeight, page_.textHeight(heads[i], head, left[i] - 4) + 4);
      valueHeight = std::max(valueHeight, page_.textHeight(values[i], value, left[i] - 6) + 6);
    }
    page_.drawGrid(kMarginLeft, top, left, {headHeight, valueHeight});
    for (std::size_t i = 0; i < 3; ++i) {
      page_.drawTextIn(heads[i], head, {lefts[i], top, left[i], headHeight}, 2);
      layout_.cells[names[i]] = {lefts[i], top + headHeight, left[i], valueHeight};
      page_.drawTextIn(values[i], value, layout_.cells[names[i]], 3);
    }

    // Right: the pump and the water/cement ratio.
    const double x = kMarginLeft + 340 + 8;
    // 348 is the left table's 340 and the gap of 8, so the right table ends at the right margin.
    const auto right = fw::pdf::columnWidths({0.5, 0.5, 1.4}, width() - 348);
    const auto rights = columnLefts(x, right);
    page_.drawGrid(x, top, right, {12, 12, 14});
    page_.drawTextIn("POMPE", kLabel, {rights[0], top, right[0], 12}, kLabelPadding);
    page_.drawTextIn("Eau E/C", kLabel, {rights[2], top, right[2], 12}, kLabelPadding);
    page_.drawTextIn("OUI", kLabel, {rights[0], top + 12, right[0], 12}, kLabelPadding);
    page_.drawTextIn("NON", kLabel, {rights[1], top + 12, right[1], 12}, kLabelPadding);
    figure("waterCement", {rights[2], top + 12, right[2], 12}, frNumber(values_.flags.waterCement));
    tick("pumpYes", {rights[0], top + 24, right[0], 14}, values_.pumpRequired);
    tick("pumpNo", {rights[1], top + 24, right[1], 14}, !values_.pumpRequired);

    // 38 is the right table's 12 + 12 + 14. With heads of 14 and values of 16 the left one is 30
    // high, and the next section still starts from 38 below the top.
    y_ = top + std::max(headHeight + valueHeight, 38.0);
  }

  void times() {
    double x = kMarginLeft;
    // Draws one box at `x` and moves `x` past it, so the calls below have to run from left to
    // right. Only a box with a name goes into the layout: the two times, not their labels.
    auto box = [&](const std::string& text, double boxWidth, const char* name = nullptr) {
      const Rect rect{x, y_, boxWidth, 14};
      if (name) layout_.cells[name] = rect;
      page_.strokeRect(rect);
      page_.drawTextIn(text, kLabel, rect, kLabelPadding);
      x += boxWidth;
    };
    const std::string zone = note_.timezone();
    box("Heure 1ere gachée", 82);
    box(hms(note_.loadedAt(), zone), 58, "loadedAt");
    x += 14;
    box("Heure sortie", 56);
    box(hms(note_.departureAt(), zone), 58, "departureAt");
    y_ += 14;
  }

  void signatures() {
    // Centres the two boxes of 150; the step of 48 at the end is their rows of 12 and 36.
    const double x = kMarginLeft + (width() - 300) / 2;
    page_.drawGrid(x, y_, {150, 150}, {12, 36});
    page_.drawTextIn("CACHET ET SIGNATURE DU CLIENT", kLabel, {x, y_, 150, 12}, kLabelPadding);
    page_.drawTextIn("NOM DE L'OPERATEUR", kLabel, {x + 150, y_, 150, 12}, kLabelPadding);
    y_ += 48;
  }

  // At the bottom margin, whatever is left above them.
  void conditions() {
    const TextStyle text = style(8, false, Align::start, true);
    const std::vector<std::string> lines = {
        "- L'entreprise décline toute responsabilité en cas de rajout de l'eau par le client",
        "- L'immobilisation du camion malaxeur sur le site client ne dépassera en aucun cas les 30 minutes"};
    double height = 0;
    for (const auto& condition : lines) height += page_.textHeight(condition, text, width());
    // Normally the lines end on the bottom margin; when the sections above reach further down,
    // they start at `y_` instead so as not to overlap them.
    double y = std::max(y_, kPageHeight - kMarginBottom - height);
    for (const auto& condition : lines) y += page_.drawText(condition, text, kMarginLeft, y, width());
    y_ = y;
  }

  // A row of bordered cells with centred single-line labels.
  void labelledRow(const std::vector<double>& widths, double height, const std::vector<std::string>& labels) {
    page_.drawGrid(kMarginLeft, y_, widths, {height});
    const auto lefts = columnLefts(kMarginLeft, widths);
    for (std::size_t i = 0; i < labels.size(); ++i)
      page_.drawTextIn(labels[i], kLabel, {lefts[i], y_, widths[i], height}, kLabelPadding);
    y_ += height;
  }

  void figure(const std::string& name, const Rect& cell, const std::string& text) {
    layout_.cells[name] = cell;
    page_.drawTextIn(text, kFigure, cell, kLabelPadding);
  }

  // Records the box that was drawn, not the cell, and does so whether or not it is ticked.
  void tick(const std::string& name, const Rect& cell, bool value) {
    layout_.ticks[name] = drawTick(page_, cell, value);
  }

  double naturalWidth(const std::string& text, const TextStyle& textStyle) const {
    return page_.textWidth(text, textStyle);
  }

  PdfDocument& page_;
  const DeliveryNoteData& note_;
  const PlantNoteValues values_;
  PlantNoteLayout layout_;
  double y_ = kMarginTop;
};

}  // namespace

fw::PrintingClient::PageFormat plantNoteFormat() { return {kPageWidth, kPageHeight, 0, 0, 0, 0}; }

// The coordinates assume a page of `kPageWidth` by `kPageHeight`, so the document has to be
// created with that size.
PlantNoteLayout drawPlantDeliveryNote(PdfDocument& document, const DeliveryNoteData& note) {
  note.checkShape();
  PlantNotePage page(document, note);
  return page.draw();
}

// The note and the font folder are taken by value, so they live in the coroutine's frame until the
// PDF is finished. The layout is dropped, as only the bytes are returned.
fw::Task<std::string> buildPlantDeliveryNotePdf(DeliveryNoteData note, std::string fontDir) {
  note.checkShape();
  PdfDocument document(printFonts(fontDir), kPageWidth, kPageHeight);
  drawPlantDeliveryNote(document, note);
  co_return document.finish();
}

fw::Task<std::string> buildPlantDeliveryNotePdf(DeliveryNoteData note) {
  auto building = buildPlantDeliveryNotePdf(std::move(note), fw::ui::bundleDataDir() + "/fonts");
  co_return co_await building;
}

}  // namespace app
