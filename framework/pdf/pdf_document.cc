/*
 * Draws text, lines and filled boxes on cairo's PDF surface, which streams its output into a
 * string owned by the document. Text goes through layoutOf, which builds a fresh Pango layout for
 * each measurement or drawing, so both follow the same font and wrapping rules. The shapes save
 * and restore the cairo state around themselves, so a colour or line width does not carry over to
 * the next call. Drawing calls end in check, which turns a cairo error into a PdfError. The bytes
 * are complete only after finish, which can be called once.
 */
#include "pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fw::pdf {

namespace {

// Cairo calls this whenever it has output ready; `closure` is the address of the document's
// bytes_, which must therefore stay in place for as long as the surface can write.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

PangoAlignment pangoAlignment(Align align, bool rightToLeft) {
  // Pango's alignment is physical once auto direction is off and the base direction set:
  // "start" follows the paragraph's direction.
  switch (align) {
    case Align::start:
      return rightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    case Align::centre:
      return PANGO_ALIGN_CENTER;
    case Align::end:
      return rightToLeft ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
  }
  // Reached only by a value outside the enum.
  return PANGO_ALIGN_LEFT;
}

// Splits the colour into bytes and scales each to 0..1: 0xFF8000 gives 1.0, about 0.5 and 0.
void setColour(cairo_t* cr, unsigned colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0, (colour & 0xff) / 255.0);
}

}  // namespace

// Weights {1, 3, -2} with a total of 200 sum to 4 and give {50, 150, 0}. When no weight is
// positive all widths are 0, which avoids a division by zero; the result has one entry per weight
// either way.
std::vector<double> columnWidths(const std::vector<double>& weights, double total) {
  double sum = 0;
  for (double weight : weights) sum += std::max(weight, 0.0);
  std::vector<double> widths;
  widths.reserve(weights.size());
  for (double weight : weights) widths.push_back(sum > 0 ? total * std::max(weight, 0.0) / sum : 0.0);
  return widths;
}

PdfDocument::PdfDocument(std::shared_ptr<const PdfFonts> fonts, double width, double height)
    : fonts_(std::move(fonts)), width_(width), height_(height) {
  surface_ = cairo_pdf_surface_create_for_stream(appendBytes, &bytes_, width, height);
  cr_ = cairo_create(surface_);
  context_ = pango_font_map_create_context(fonts_->fontMap());
  // Unhinted metrics: a text measures the same at every size and on every machine.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  // Takes over the target surface's settings; the font options set explicitly above keep
  // precedence over those of the surface.
  pango_cairo_update_context(cr_, context_);
  check();
}

// Destroying a surface that was not finished still writes through appendBytes. That works here
// because the members, bytes_ among them, are destroyed only after this body has run.
PdfDocument::~PdfDocument() {
  if (context_) g_object_unref(context_);
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// A cairo context keeps its first error and ignores later drawing, so one check after a group of
// calls is enough to notice a failure in any of them.
void PdfDocument::check() const {
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
    throw PdfError(std::string("drawing the document failed: ") + cairo_status_to_string(cairo_status(cr_)));
}

// The caller owns the returned layout and must g_object_unref it. The base direction is set on the
// context that all layouts share, so a layout has to be used before the next call changes it.
PangoLayout* PdfDocument::layoutOf(const std::string& text, const TextStyle& style, double width) const {
  pango_context_set_base_dir(context_, style.rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  PangoLayout* layout = pango_layout_new(context_);
  // With auto direction on, Pango would take the direction from the text itself, and a Latin word
  // in a right-to-left cell would align as left-to-right.
  pango_layout_set_auto_dir(layout, FALSE);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style.family.c_str());
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units, here points, and is not scaled by the font map's
  // resolution; size 10 becomes 10 * PANGO_SCALE.
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (style.wrap) {
    // Pango reads a width of -1 as "do not wrap", so a negative width, such as a box narrower than
    // its padding, is raised to 0 to keep wrapping on.
    pango_layout_set_width(layout, static_cast<int>(std::max(width, 0.0) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, pangoAlignment(style.align, style.rightToLeft));
  } else {
    // One line at its natural width, placed by drawText: a label a little wider than its
    // box stays whole, spilling evenly into the padding.
    pango_layout_set_width(layout, -1);
    // Keeps line breaks inside the text from starting a new line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

double PdfDocument::textHeight(const std::string& text, const TextStyle& style, double width) const {
  PangoLayout* layout = layoutOf(text, style, width);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return static_cast<double>(h) / PANGO_SCALE;
}

double PdfDocument::textWidth(const std::string& text, const TextStyle& style) const {
  TextStyle line = style;
  // Wrapping is switched off in a copy of the style, so the width passed below is not used.
  line.wrap = false;
  PangoLayout* layout = layoutOf(text, line, 0);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return static_cast<double>(w) / PANGO_SCALE;
}

double PdfDocument::drawText(const std::string& text, const TextStyle& style, double x, double y, double width) {
  PangoLayout* layout = layoutOf(text, style, width);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  // A wrapped layout aligns its lines itself within the width it was given. An unwrapped one has
  // no width, so x is moved here: a centred text 60 wide in a width of 100 moves by 20, and one
  // 110 wide moves by -5.
  if (!style.wrap) {
    const double natural = static_cast<double>(w) / PANGO_SCALE;
    switch (pangoAlignment(style.align, style.rightToLeft)) {
      case PANGO_ALIGN_CENTER:
        x += (width - natural) / 2;
        break;
      case PANGO_ALIGN_RIGHT:
        x += width - natural;
        break;
      default:
        break;
    }
  }
  cairo_save(cr_);
  setColour(cr_, style.colour);
  // Pango puts the layout's top left corner, not its baseline, at the current point.
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
  g_object_unref(layout);
  check();
  return static_cast<double>(h) / PANGO_SCALE;
}

void PdfDocument::drawTextIn(const std::string& text, const TextStyle& style, const Rect& box, double padding) {
  const double width = box.width - 2 * padding;
  const double height = textHeight(text, style, width);
  // A text taller than the box gets a negative offset and overflows equally above and below.
  drawText(text, style, box.x + padding, box.y + (box.height - height) / 2, width);
}

void PdfDocument::strokeRect(const Rect& box, double lineWidth, unsigned colour) {
  cairo_save(cr_);
  setColour(cr_, colour);
  cairo_set_line_width(cr_, lineWidth);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  check();
}

void PdfDocument::strokeLine(double x1, double y1, double x2, double y2, double lineWidth, unsigned colour) {
  cairo_save(cr_);
  setColour(cr_, colour);
  cairo_set_line_width(cr_, lineWidth);
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  check();
}

void PdfDocument::drawGrid(double x, double y, const std::vector<double>& columns, const std::vector<double>& rows,
                           double lineWidth, unsigned colour) {
  // The outer frame comes from the sums, and the loops add only the inner borders: columns {30,
  // 50, 20} give a frame 100 wide with lines at x + 30 and x + 80.
  const double width = std::accumulate(columns.begin(), columns.end(), 0.0);
  const double height = std::accumulate(rows.begin(), rows.end(), 0.0);
  strokeRect({x, y, width, height}, lineWidth, colour);
  double at = x;
  // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
  // list.
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    at += columns[i];
    strokeLine(at, y, at, y + height, lineWidth, colour);
  }
  at = y;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    at += rows[i];
    strokeLine(x, at, x + width, at, lineWidth, colour);
  }
}

void PdfDocument::strokePolyline(const Polyline& path, const Rect& box) {
  if (path.points.empty() || path.viewWidth <= 0 || path.viewHeight <= 0) return;
  // The smaller ratio fits both sides. A 100 × 50 view in a 40 × 40 box scales by 0.4 to 40 × 20
  // and starts 10 below the box's top.
  const double scale = std::min(box.width / path.viewWidth, box.height / path.viewHeight);
  const double left = box.x + (box.width - path.viewWidth * scale) / 2;
  const double top = box.y + (box.height - path.viewHeight * scale) / 2;
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  // The stroke width is in view units too, so it shrinks or grows with the path.
  cairo_set_line_width(cr_, path.strokeWidth * scale);
  cairo_move_to(cr_, left + path.points.front().first * scale, top + path.points.front().second * scale);
  for (std::size_t i = 1; i < path.points.size(); ++i)
    cairo_line_to(cr_, left + path.points[i].first * scale, top + path.points[i].second * scale);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  check();
}

void PdfDocument::fillRect(const Rect& box, unsigned colour) {
  cairo_save(cr_);
  setColour(cr_, colour);
  cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
  check();
}

void PdfDocument::setMetadata(const std::string& title, const std::string& creator) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

void PdfDocument::newPage() {
  cairo_show_page(cr_);
  check();
}

std::string PdfDocument::finish() {
  if (finished_) throw PdfError("the document is already finished");
  // Set before anything can fail, so a finish that threw cannot be run again on the same surface.
  finished_ = true;
  // Emits the current page even when nothing was drawn on it, so a newPage just before finish
  // leaves a blank last page.
  cairo_show_page(cr_);
  check();
  // Finishing writes the rest of the file through appendBytes; the bytes may be moved out only
  // afterwards, and the surface writes no more once it is finished.
  cairo_surface_finish(surface_);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw PdfError(std::string("writing the document failed: ") +
                   cairo_status_to_string(cairo_surface_status(surface_)));
  return std::move(bytes_);
}

}  // namespace fw::pdf
