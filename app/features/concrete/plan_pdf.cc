/*
 * Turns a day's orders and trips into a printable table and hands it to the print dialog.
 * printPlan drives it: it gets the fonts, has buildPlanPdf lay out the rows that planPrintRows
 * makes, and passes the result on with planPrintFormat. Page size and margin constants feed both
 * the drawing and the format, so the two agree. The columns have one order across kWeights, the
 * header and the cells of a row; adding or moving one means changing all of them.
 */
#include "features/concrete/plan_pdf.h"

#include <pdf/page_size.h>
#include <pdf/pdf_document.h>
#include <ui/bundled_fonts.h>

#include "data/concrete/concrete_labels.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/print_fonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

namespace {

using fw::pdf::Align;
using fw::pdf::PdfDocument;
using fw::pdf::Rect;
using fw::pdf::TextStyle;

constexpr const char* kFamily = kPrintFamily;
constexpr fw::pdf::PageSize kPage = fw::pdf::kA4.landscape();
constexpr double kPageWidth = kPage.width;
constexpr double kPageHeight = kPage.height;
// Lengths are in points: 20 mm is about 56.7.
constexpr double kMargin = fw::pdf::millimetres(20);
constexpr double kHeadingGap = 10;
constexpr double kCellPadding = 3;
constexpr unsigned int kHeaderFill = 0xE0E0E0;
// "#", customer, site, mix, m³, truck, driver, status, delivered.
const std::vector<double> kWeights = {1.2, 3, 3, 2.4, 1.2, 2.2, 2.4, 2, 1.3};

std::string textOr(const std::optional<NamedRef>& ref, const std::string& none) { return ref ? ref->name : none; }

}  // namespace

PlanPrintLabels planPrintLabels(const std::string& language) {
  PlanPrintLabels labels;
  labels.title = tr("planTitle", language);
  labels.customer = tr("planPrintCustomer", language);
  labels.site = tr("planPrintSite", language);
  labels.mix = tr("planPrintMix", language);
  labels.unit = "m³";
  labels.truck = tr("planPrintTruck", language);
  labels.driver = tr("planPrintDriver", language);
  labels.status = tr("planPrintStatus", language);
  labels.delivered = tr("planPrintDelivered", language);
  // The function is called after this one has returned, so it holds its own copy of the language;
  // a reference would dangle.
  labels.orderStatusLabel = [language](const std::string& status) { return tr(orderStatusKey(status), language); };
  labels.tripStatusLabel = [language](const std::string& status) { return tr(tripStatusKey(status), language); };
  return labels;
}

std::string planPrintVolume(double m3) {
  // Rounding once to whole tenths lets a carry reach the integer part: 7.96 becomes 80 tenths and
  // prints "8.0". 7.25 becomes 72.5, rounded to 73, and prints "7.3".
  const long long tenths = std::llround(m3 * 10);
  const long long whole = std::llabs(tenths) / 10;
  // The sign is added separately because the whole part of -0.5 is 0 and would lose it. Taking it
  // from the rounded tenths makes -0.04 print "0.0" without a minus.
  const std::string sign = tenths < 0 ? "-" : "";
  return sign + std::to_string(whole) + "." + std::to_string(std::llabs(tenths) % 10);
}

std::vector<std::vector<std::string>> planPrintRows(const PlanDay& day, const PlanPrintLabels& labels) {
  std::vector<std::vector<std::string>> rows;
  for (const ConcreteOrder& order : day.orders) {
    const std::vector<std::string> head = {order.requestNumber, textOr(order.customer, "—"),
                                           textOr(order.constructionSite, ""), textOr(order.mix, "")};
    bool any = false;
    // Trips are searched per order, which groups them under their order whatever their sequence in
    // the day. A trip whose requestId matches no order of the day gets no row.
    for (const ConcreteTrip& trip : day.trips) {
      if (trip.requestId != order.id) continue;
      any = true;
      std::vector<std::string> row = head;
      row.push_back(planPrintVolume(trip.plannedVolumeM3));
      row.push_back(textOr(trip.vehicle, ""));
      row.push_back(textOr(trip.driver, ""));
      // The label functions may be unset, and calling an empty std::function throws, so the raw
      // status is the fallback.
      row.push_back(labels.tripStatusLabel ? labels.tripStatusLabel(trip.status) : trip.status);
      row.push_back(trip.status == "delivered" ? "X" : "");
      rows.push_back(std::move(row));
    }
    if (any) continue;
    // An order without trips shows its requested volume and its own status. The blank truck,
    // driver and delivered cells are still pushed, because the drawing pairs cells with column
    // widths by index.
    std::vector<std::string> row = head;
    row.push_back(planPrintVolume(order.requestedVolumeM3));
    row.push_back("");
    row.push_back("");
    row.push_back(labels.orderStatusLabel ? labels.orderStatusLabel(order.status) : order.status);
    row.push_back("");
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string buildPlanPdf(const std::string& date, const PlanDay& day, const PlanPrintLabels& labels, bool rightToLeft,
                         std::shared_ptr<const fw::pdf::PdfFonts> fonts) {
  PdfDocument document(std::move(fonts), kPageWidth, kPageHeight);
  const double width = kPageWidth - 2 * kMargin;
  const TextStyle heading{kFamily, 16, true, Align::start, true, rightToLeft};
  const TextStyle headerCell{kFamily, 9, true, Align::start, true, rightToLeft};
  const TextStyle cell{kFamily, 9, false, Align::start, true, rightToLeft};

  std::vector<double> widths = fw::pdf::columnWidths(kWeights, width);
  std::vector<std::string> header = {"#",          labels.customer, labels.site,   labels.mix,      labels.unit,
                                     labels.truck, labels.driver,   labels.status, labels.delivered};
  std::vector<std::vector<std::string>> rows = planPrintRows(day, labels);
  // Widths, header and rows have to be reversed together, before anything is measured or drawn:
  // the helpers below go from left to right and match them by index.
  if (rightToLeft) {
    std::reverse(widths.begin(), widths.end());
    std::reverse(header.begin(), header.end());
    for (auto& row : rows) std::reverse(row.begin(), row.end());
  }

  // The tallest wrapped cell sets the height for the whole row. It measures with the same inner
  // width that drawRow writes with; if the two differed, text could wrap to more lines than the
  // box has room for.
  auto rowHeight = [&](const std::vector<std::string>& cells, const TextStyle& style) {
    double tallest = 0;
    for (std::size_t i = 0; i < cells.size(); ++i)
      tallest = std::max(tallest, document.textHeight(cells[i], style, widths[i] - 2 * kCellPadding));
    return tallest + 2 * kCellPadding;
  };
  auto drawRow = [&](const std::vector<std::string>& cells, const TextStyle& style, double y, double height,
                     bool filled) {
    double x = kMargin;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Rect box{x, y, widths[i], height};
      // The fill comes first, since later drawing covers earlier and it would hide the border and
      // the text.
      if (filled) document.fillRect(box, kHeaderFill);
      document.strokeRect(box, 0.5);
      document.drawText(cells[i], style, x + kCellPadding, y + kCellPadding, widths[i] - 2 * kCellPadding);
      x += widths[i];
    }
  };

  // The top edge of whatever is drawn next; it grows down the page.
  double y = kMargin;
  // The day between isolate marks: after an Arabic title its digits would otherwise read
  // as Arabic numbers, the day first.
  y += document.drawText(labels.title + " - " + isolateLeftToRight(date), heading, kMargin, y, width) + kHeadingGap;
  // Measured once and reused on each page, as header texts and widths no longer change.
  const double headerHeight = rowHeight(header, headerCell);
  drawRow(header, headerCell, y, headerHeight, true);
  y += headerHeight;
  for (const auto& row : rows) {
    const double height = rowHeight(row, cell);
    // A row is not split: one that would cross the bottom margin moves to a new page under a
    // repeated header. With a page about 595 points high the limit is near 538.6, so a row 20 high
    // at y 520 moves on.
    if (y + height > kPageHeight - kMargin) {
      document.newPage();
      y = kMargin;
      drawRow(header, headerCell, y, headerHeight, true);
      y += headerHeight;
    }
    drawRow(row, cell, y, height, false);
    y += height;
  }
  return document.finish();
}

fw::PrintingClient::PageFormat planPrintFormat() {
  return fw::PrintingClient::PageFormat{kPageWidth, kPageHeight, kMargin, kMargin, kMargin, kMargin};
}

// The arguments are taken by value so that they live in the coroutine's own frame while the dialog
// is open, even if the caller's copies are gone.
fw::Task<void> printPlan(std::string date, PlanDay day, PlanPrintLabels labels, bool rightToLeft,
                         std::shared_ptr<const fw::PrintingClient> printing, std::string fontDir) {
  auto fonts = printFonts(fontDir.empty() ? fw::ui::bundleDataDir() + "/fonts" : fontDir);
  std::string pdf = buildPlanPdf(date, day, labels, rightToLeft, std::move(fonts));
  auto dialog = printing->layoutPdf(std::move(pdf), labels.title + " " + date, planPrintFormat());
  co_await dialog;
}

}  // namespace app
