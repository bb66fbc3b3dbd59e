#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "async/task.h"
#include "channels/printing_client.h"
#include "data/concrete/domain/concrete_plan.h"
#include "pdf/pdf_fonts.h"

namespace app {

// The texts of the printed day plan in the user's language.
struct PlanPrintLabels {
  std::string title;
  std::string customer;
  std::string site;
  std::string mix;
  std::string unit;
  std::string truck;
  std::string driver;
  std::string status;
  std::string delivered;
  std::function<std::string(const std::string&)> orderStatusLabel;
  std::function<std::string(const std::string&)> tripStatusLabel;
};

// The labels in `language`, the statuses through their translated labels.
PlanPrintLabels planPrintLabels(const std::string& language);

// A volume with one decimal, halves away from zero: 12 as "12.0", 7.25 as "7.3".
std::string planPrintVolume(double m3);

// The table's rows in reading order, before any reversal: a row per trip of each order
// (in the day's trip order), or one per order without trips; nine cells each.
std::vector<std::vector<std::string>> planPrintRows(const PlanDay& day, const PlanPrintLabels& labels);

// The day as an A4 landscape PDF: the heading "title - date", then the table with its
// header on every page, its rows flowing over as many pages as needed. Right to left,
// the cells are reversed once and aligned to their right edges, so that "#" stands at
// the page's right.
std::string buildPlanPdf(const std::string& date, const PlanDay& day, const PlanPrintLabels& labels, bool rightToLeft,
                         std::shared_ptr<const fw::pdf::PdfFonts> fonts);

// A4 landscape with margins of 2 cm, in points.
fw::PrintingClient::PageFormat planPrintFormat();

// Opens the print dialog on the day, a document named "title date" built with the
// bundle's fonts unless `fontDir` is given. Completes when the dialog closes, printed or
// not; nothing is caught.
fw::Task<void> printPlan(std::string date, PlanDay day, PlanPrintLabels labels, bool rightToLeft,
                         std::shared_ptr<const fw::PrintingClient> printing, std::string fontDir = "");

}  // namespace app
