/*
 * Lays a rental note out on one A4 page, returns it as PDF bytes and passes them to the printing
 * client. buildRentalNotePdf() creates the document and a RentalNotePage, whose draw() places the
 * blocks from top to bottom. The blocks share the cursor y_: each draws at it and then moves it
 * down by its own height, so the order of the calls is the order on the page. Right-to-left pages
 * run through the same code, with x() mirroring the horizontal positions. printRentalNote() and
 * shareRentalNote() differ only in where the bytes go and in which failures they absorb.
 */
#include "features/rentals/rental_note_pdf.h"

#include <json/json_members.h>
#include <pdf/page_size.h>
#include <pdf/pdf_document.h>
#include <text/letter_case.h>
#include <ui/bundled_fonts.h>

#include <engine/channel_error.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "base/i18n/tr.h"
#include "components/print_fonts.h"
#include "data/rentals/rental_money.h"

namespace app {

namespace {

using fw::pdf::Align;
using fw::pdf::PdfDocument;
using fw::pdf::Rect;
using fw::pdf::TextStyle;

using fw::pdf::millimetres;

constexpr const char* kFamily = kPrintFamily;
constexpr double kPageWidth = fw::pdf::kA4.width;
constexpr double kPageHeight = fw::pdf::kA4.height;
constexpr unsigned kGrey = 0x757575;
constexpr unsigned kLightGrey = 0xEEEEEE;
constexpr unsigned kRule = 0x9E9E9E;
constexpr unsigned kOrange = 0xEF6C00;
constexpr unsigned kRed = 0xD32F2F;
// Width kept for the label in fieldRow(); the value takes the rest of the line, so the values of
// all rows start at the same offset.
constexpr double kFieldLabel = 64;
// Width of the amount column at the end edge in moneyRow(). The label is placed right before it.
constexpr double kMoneySlot = 92;
constexpr double kCellPadding = 4;

// Lays the blocks out from the top, one under the other. Offsets along a line are
// measured from the start edge, which is the right margin when the page runs right to left.
class RentalNotePage {
 public:
  // Keeps references only, so the document, labels, note and plant must outlive the page. The
  // cursor starts at the top margin, and y grows downwards.
  RentalNotePage(PdfDocument& page, const RentalNotePrintLabels& labels, const RentalNote& note,
                 const RentalPlant& plant, bool rightToLeft)
      : page_(page), labels_(labels), note_(note), plant_(plant), rtl_(rightToLeft) {
    const BonPageMargin margin = bonPageMargin();
    left_ = margin.left;
    width_ = kPageWidth - margin.left - margin.right;
    y_ = margin.top;
    bottom_ = kPageHeight - margin.bottom;
  }

  void draw() {
    const std::string currency = note_.currency.value_or("DA");
    line(plant_.name.value_or(""), style(15, true));
    // The legal name is skipped when it equals the name just printed, so the heading does not show
    // it twice.
    if (plant_.legalName && *plant_.legalName != plant_.name.value_or("")) line(*plant_.legalName, style(8.5));
    if (plant_.address) line(*plant_.address, style(8.5));
    y_ += 3;
    // Pointers avoid copying the texts. Only fields the plant has get a row, so a missing one
    // leaves no empty label behind.
    const std::pair<const std::string*, const std::optional<std::string>*> identity[] = {
        {&labels_.bonPhone, &plant_.phone},
        {&labels_.bonTaxId, &plant_.taxIdentifier},
        {&labels_.bonRc, &plant_.commercialRegistration},
        {&labels_.bonNif, &plant_.statisticalIdentifier},
        {&labels_.bonArticle, &plant_.taxArticle}};
    for (const auto& [label, value] : identity)
      if (*value) fieldRow(*label, **value, false);
    y_ += 12;
    titleBand();
    if (note_.isDraft()) {
      y_ += 6;
      line(labels_.bonDraftWarn, style(9, false, kOrange));
    }
    if (note_.status == "cancelled") {
      y_ += 6;
      line(labels_.bonCancelReason + ": " + note_.cancelReason.value_or(""), style(9, false, kRed));
    }
    y_ += 12;
    // Date and customer keep their row even when blank; site, engin and booking number drop out
    // when the note has none.
    fieldRow(labels_.bonDate, note_.day(), false);
    fieldRow(labels_.bonCustomer, note_.customerName.value_or(""), true);
    if (note_.siteName) fieldRow(labels_.bonSite, *note_.siteName, false);
    if (note_.vehicleName) fieldRow(labels_.bonEquipement, *note_.vehicleName, false);
    if (note_.bookingNumber) fieldRow(labels_.bonBooking, *note_.bookingNumber, false);
    y_ += 12;
    billedLine(currency);
    if (note_.hours) {
      y_ += 4;
      line(labels_.bonHours + ": " + isolated(bonMoney(note_.hours)), style(8.5));
    }
    y_ += 10;
    moneyRow(labels_.bonAmountHt, bonMoney(note_.amountHt) + " " + currency, false);
    moneyRow(labels_.bonTva, bonMoney(note_.tvaRate) + " % · " + bonMoney(note_.tvaAmount) + " " + currency, false);
    moneyRow(labels_.bonAmountTtc, bonMoney(note_.amountTtc) + " " + currency, true);
    const TextStyle signature = style(9, false, 0, Align::centre);
    // Measured before the remarks are drawn, because they have to leave room for the signatures
    // below them.
    const double signatureHeight = page_.textHeight(labels_.bonSignPlant, signature, width_ / 2);
    if (note_.notes) {
      y_ += 10;
      // The limit keeps back the gap of 30 and the signature line. With bottom_ at 800 and a
      // signature 11 high it is 759: remarks that end there put the signatures at 789, and they
      // finish at 800.
      remarks(labels_.bonNotes + ": " + *note_.notes, bottom_ - 30 - signatureHeight);
    }
    y_ += 30;
    // The signatures close the page: never below its bottom margin.
    y_ = std::min(y_, bottom_ - signatureHeight);
    // Each signature is centred in its half of the page. x() swaps the halves when the page runs
    // right to left, so the plant's signature then stands on the right.
    page_.drawText(labels_.bonSignPlant, signature, x(0, width_ / 2), y_, width_ / 2);
    page_.drawText(labels_.bonSignCustomer, signature, x(width_ / 2, width_ / 2), y_, width_ / 2);
  }

 private:
  TextStyle style(double size, bool bold = false, unsigned colour = 0, Align align = Align::start) const {
    TextStyle s{kFamily, size, bold, align, true, rtl_};
    s.colour = colour;
    return s;
  }

  // A value keeps its own direction inside a right-to-left line.
  std::string isolated(const std::string& value) const { return rtl_ ? "\u2068" + value + "\u2069" : value; }

  // The left edge of a slot `offset` from the start edge, `width` wide.
  double x(double offset, double width) const { return rtl_ ? left_ + width_ - offset - width : left_ + offset; }

  // drawText() gives back the height it used, and adding that to the cursor lets a text that wraps
  // push the next block down.
  void line(const std::string& text, const TextStyle& s) { y_ += page_.drawText(text, s, left_, y_, width_); }

  // The label is set 1.5 lower than the value to suit its smaller type, and that shift counts in
  // its height. A label 11 high and a value 13 high compare as 12.5 and 13, so the row takes 13 +
  // 2 = 15.
  void fieldRow(const std::string& label, const std::string& value, bool strong) {
    const double valueWidth = width_ - kFieldLabel;
    const double labelHeight =
        page_.drawText(label, style(9, false, kGrey), x(0, kFieldLabel), y_ + 1.5, kFieldLabel) + 1.5;
    const double valueHeight =
        page_.drawText(isolated(value), style(10.5, strong), x(kFieldLabel, valueWidth), y_, valueWidth);
    y_ += std::max(labelHeight, valueHeight) + 2;
  }

  void moneyRow(const std::string& label, const std::string& value, bool strong) {
    TextStyle labelStyle = style(9.5, false, kGrey);
    labelStyle.wrap = false;
    TextStyle valueStyle = strong ? style(11, true) : style(10);
    valueStyle.wrap = false;
    valueStyle.align = rtl_ ? Align::start : Align::end;  // to the right either way
    const std::string labelText = label + " : ";
    // Capped so that a long label cannot reach past the start edge.
    const double labelWidth = std::min(page_.textWidth(labelText, labelStyle), width_ - kMoneySlot);
    const double valueHeight =
        page_.drawText(isolated(value), valueStyle, x(width_ - kMoneySlot, kMoneySlot), y_, kMoneySlot);
    // Places the label so that it ends where the amount slot begins. With a width of 500 and a
    // label 120 wide the offset is 500 - 92 - 120 = 288. From right to left, x() turns this into
    // left_ + 92, just beside the slot, which then lies at the left margin.
    const double labelHeight =
        page_.drawText(labelText, labelStyle, x(width_ - kMoneySlot - labelWidth, labelWidth), y_ + 1, labelWidth) + 1;
    y_ += std::max(labelHeight, valueHeight) + 2;
  }

  void titleBand() {
    const TextStyle title = style(13, true);
    TextStyle number = style(10, true, 0, Align::end);
    const std::string titleText = fw::upperCasedText(labels_.bonTitle);
    const std::string numberText = labels_.bonNumber + " " + isolated(note_.number);
    // Eight units are left free on both sides. As the inset is equal, left_ + 8 serves both
    // directions without x().
    const double inner = width_ - 16;
    const double height =
        std::max(page_.textHeight(titleText, title, inner), page_.textHeight(numberText, number, inner));
    page_.fillRect({left_, y_, width_, height + 12}, kLightGrey);
    page_.drawText(titleText, title, left_ + 8, y_ + 6, inner);
    const double numberHeight = page_.textHeight(numberText, number, inner);
    // The number is centred against the taller of the two texts: with a height of 16 and a number
    // 12 high it sits 2 lower than the title.
    page_.drawText(numberText, number, left_ + 8, y_ + 6 + (height - numberHeight) / 2, inner);
    y_ += height + 12;
  }

  void billedLine(const std::string& currency) {
    const bool perVolume = note_.basis == "volume";
    const std::optional<double> shown = rentalShownQuantity(note_);
    const std::vector<std::string> headings = {perVolume ? labels_.bonVolume : labels_.bonQuantity,
                                               labels_.bonUnitPrice, labels_.bonAmountHt};
    const std::vector<std::string> cells = {isolated(bonMoney(shown)),
                                            isolated(bonMoney(note_.unitPrice) + " " + currency),
                                            isolated(bonMoney(note_.amountHt) + " " + currency)};
    const std::vector<double> widths = fw::pdf::columnWidths({2, 1, 1}, width_);
    // A row is as high as its tallest cell plus the padding above and below. The texts are
    // measured at the width that is left after the side padding, the same room they are drawn in;
    // cells 11, 11 and 22 high give 30.
    const auto rowHeight = [&](const std::vector<std::string>& texts, const TextStyle& s) {
      double height = 0;
      for (std::size_t i = 0; i < texts.size(); ++i)
        height = std::max(height, page_.textHeight(texts[i], s, widths[i] - 2 * kCellPadding));
      return height + 2 * kCellPadding;
    };
    const TextStyle heading = style(9, true);
    const TextStyle value = style(9.5);
    const double headingHeight = rowHeight(headings, heading);
    const double valueHeight = rowHeight(cells, value);
    // The fill has to come before the headings, or it would cover them. Both row heights are known
    // by now because the fill and the grid depend on them.
    page_.fillRect({left_, y_, width_, headingHeight}, kLightGrey);
    double offset = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      TextStyle h = heading;
      TextStyle v = value;
      // The quantity lies at the start edge and the two money columns at the end edge, heading and
      // value alike.
      h.align = v.align = i == 0 ? Align::start : Align::end;
      const double left = x(offset, widths[i]);
      page_.drawTextIn(headings[i], h, {left, y_, widths[i], headingHeight}, kCellPadding);
      page_.drawTextIn(cells[i], v, {left, y_ + headingHeight, widths[i], valueHeight}, kCellPadding);
      offset += widths[i];
    }
    std::vector<double> physical = widths;
    // x() has already mirrored the cells, but drawGrid() takes its columns from the left edge.
    // Widths of 200, 100 and 100 must therefore be passed as 100, 100 and 200, or the rules would
    // cut through the cells.
    if (rtl_) std::reverse(physical.begin(), physical.end());
    page_.drawGrid(left_, y_, physical, {headingHeight, valueHeight}, 0.5, kRule);
    y_ += headingHeight + valueHeight;
  }

  // The remarks, shortened with an ellipsis when they would push the page past `limit`.
  void remarks(std::string text, double limit) {
    const TextStyle s = style(9);
    while (text.size() > 1 && y_ + page_.textHeight(text, s, width_) > limit) {
      std::size_t cut = text.size() * 9 / 10;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
      text = text.substr(0, cut);
      if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\u2026") == 0) text.erase(text.size() - 3);
      text += "\u2026";
      if (cut == 0) break;
    }
    line(text, s);
  }

  PdfDocument& page_;
  const RentalNotePrintLabels& labels_;
  const RentalNote& note_;
  const RentalPlant& plant_;
  const bool rtl_;
  double left_ = 0;
  double width_ = 0;
  // Top of the next block. draw() moves it back up only for the signatures, when the blocks above
  // have used up their room.
  double y_ = 0;
  double bottom_ = 0;
};

}  // namespace

RentalNotePrintLabels RentalNotePrintLabels::of(std::string_view language) {
  const auto t = [language](std::string_view key) { return tr(key, language); };
  // The fields are filled by position, so the order must match the declaration of the struct. A
  // swap of two entries would still compile and print a wrong label.
  return {t("bonTitle"),      t("bonNumber"),       t("bonDate"),      t("bonCustomer"),  t("bonSite"),
          t("bonEquipement"), t("bonBooking"),      t("bonDays"),      t("bonHours"),     t("bonVolume"),
          t("bonUnitPrice"),  t("bonQuantity"),     t("bonAmountHt"),  t("bonTvaRow"),    t("bonAmountTtc"),
          t("bonNotes"),      t("bonCancelReason"), t("bonDraftWarn"), t("bonSignPlant"), t("bonSignCustomer"),
          t("bonPhone"),      t("bonTaxId"),        t("bonRc"),        t("bonNif"),       t("bonArticle")};
}

BonPageMargin bonPageMargin() { return {millimetres(14), millimetres(14), millimetres(12), millimetres(12)}; }

fw::PrintingClient::PageFormat rentalNoteFormat() { return fw::PrintingClient::PageFormat::a4(); }

std::string buildRentalNotePdf(const RentalNotePrintLabels& labels, const RentalNote& note, const RentalPlant& plant,
                               bool rightToLeft, const std::string& fontDir) {
  PdfDocument document(printFonts(fontDir), kPageWidth, kPageHeight);
  document.setMetadata(labels.bonTitle + " " + note.number, plant.name.value_or(""));
  // The page refers to the document and to the arguments, so it must not leave this function.
  // finish() comes last, once everything has been drawn.
  RentalNotePage page(document, labels, note, plant, rightToLeft);
  page.draw();
  return document.finish();
}

// RentalNoteDetail::output() reads this and hands the path down, so the functions that build the
// PDF need no container.
const fw::Provider<std::string> rentalNoteFontDirProvider([](fw::Ref&) { return fw::ui::bundleDataDir() + "/fonts"; });

// The arguments are taken by value so that the coroutine's frame owns them while the dialog is
// open. A failure to build the PDF reaches the caller through the task, like one from the dialog.
fw::Task<void> printRentalNote(RentalNotePrintLabels labels, RentalNote note, RentalPlant plant, bool rightToLeft,
                               std::shared_ptr<const fw::PrintingClient> printing, std::string fontDir) {
  std::string pdf = buildRentalNotePdf(labels, note, plant, rightToLeft, fontDir);
  auto dialog = printing->layoutPdf(std::move(pdf), rentalNoteJobName(labels.bonTitle, note), rentalNoteFormat());
  co_await dialog;
}

// Gives none when sharing went through, and the path of the file when it was saved but nothing
// could open it. Other failures are thrown on to the caller.
fw::Task<std::optional<std::string>> shareRentalNote(RentalNotePrintLabels labels, RentalNote note, RentalPlant plant,
                                                     bool rightToLeft,
                                                     std::shared_ptr<const fw::PrintingClient> printing,
                                                     std::string fontDir) {
  std::string pdf = buildRentalNotePdf(labels, note, plant, rightToLeft, fontDir);
  std::optional<std::string> savedAt;
  try {
    auto sharing = printing->sharePdf(std::move(pdf), rentalNoteFileName(note));
    co_await sharing;
  } catch (const engine::ChannelError& e) {
    // The file was written; only opening it failed: the user is told where it is.
    savedAt = fw::json::optionalString(fw::Json(e.details()), "path");
    // Both conditions are needed: "no-handler" with a path becomes a result, while the same code
    // without one is thrown on, since there would be no place to name. The bare throw keeps the
    // original exception.
    if (e.code() != "no-handler" || !savedAt) throw;
    // Logged here because the caller gets a normal result and would not log it.
    fw::logFailure("rental note: ", "the saved note was not opened", std::current_exception());
  }
  co_return savedAt;
}

std::string rentalNoteSavedText(std::string_view language, const std::string& path) {
  // The two marks isolate the path as left-to-right text. Without them an Arabic sentence could
  // reorder its slashes and segments on screen.
  return tr("bonSavedNotOpened", language) + " \u2066" + path + "\u2069";
}

}  // namespace app
