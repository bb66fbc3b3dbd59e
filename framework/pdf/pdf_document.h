#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/pdf_fonts.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// Pages drawn with cairo and Pango into PDF bytes. Lengths are PDF points (1/72 in),
// from the page's top left corner, y growing downward. Every text is a Pango layout in
// one of the document's own faces.
namespace fw::pdf {

enum class Align { start, centre, end };

struct TextStyle {
  std::string family;
  double size = 10;  // points
  bool bold = false;
  Align align = Align::start;
  bool wrap = false;  // false: one line at its natural width, never broken nor cut
  bool rightToLeft = false;
  unsigned colour = 0x000000;  // 0xRRGGBB
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// A stroked path of straight segments in a view box of its own, fitted into a box with
// its aspect kept and centred there.
struct Polyline {
  double viewWidth = 1;
  double viewHeight = 1;
  std::vector<std::pair<double, double>> points;
  double strokeWidth = 1;  // in view-box units
};

// The widths of columns in the proportions of their weights, stretched to `total`.
// Columns with a weight of 0 or less get nothing.
std::vector<double> columnWidths(const std::vector<double>& weights, double total);

class PdfDocument {
 public:
  // The first page is open at once, `width` × `height` points.
  PdfDocument(std::shared_ptr<const PdfFonts> fonts, double width, double height);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  double pageWidth() const { return width_; }
  double pageHeight() const { return height_; }

  // The height the text takes laid out in `width`.
  double textHeight(const std::string& text, const TextStyle& style, double width) const;
  // The width of the text on one line, unbroken.
  double textWidth(const std::string& text, const TextStyle& style) const;
  // Draws the text with its top edge at `y`, aligned within [x, x + width]; its height.
  double drawText(const std::string& text, const TextStyle& style, double x, double y, double width);
  // Draws the text centred vertically in the box, aligned between its padded edges.
  void drawTextIn(const std::string& text, const TextStyle& style, const Rect& box, double padding);

  void strokeRect(const Rect& box, double lineWidth = 1, unsigned colour = 0x000000);
  void strokeLine(double x1, double y1, double x2, double y2, double lineWidth = 1, unsigned colour = 0x000000);
  // Fills the box with an opaque colour given as 0xRRGGBB.
  void fillRect(const Rect& box, unsigned colour);
  // Lines around and between all cells of a grid of the given column widths and row
  // heights whose top left corner is at (x, y).
  void drawGrid(double x, double y, const std::vector<double>& columns, const std::vector<double>& rows,
                double lineWidth = 1, unsigned colour = 0x000000);
  void strokePolyline(const Polyline& path, const Rect& box);

  // The document's title and creator in its information dictionary.
  void setMetadata(const std::string& title, const std::string& creator);

  // Ends the page and opens another of the same size.
  void newPage();
  // Ends the document: its bytes. Nothing may be drawn after it. Throws PdfError when
  // cairo failed on the way.
  std::string finish();

 private:
  PangoLayout* layoutOf(const std::string& text, const TextStyle& style, double width) const;
  void check() const;

  std::shared_ptr<const PdfFonts> fonts_;
  double width_;
  double height_;
  std::string bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  bool finished_ = false;
};

}  // namespace fw::pdf
