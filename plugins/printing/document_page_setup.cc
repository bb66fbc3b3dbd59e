/*
 * Writes a document's page into an existing GTK page setup, replacing its paper, orientation and
 * four margins.
 */
#include "document_page_setup.h"

#include <algorithm>

void applyDocumentPage(GtkPageSetup* setup, const std::string& name, const printing_arguments::PageFormat& format) {
  // GTK turns the paper by the orientation: a landscape paper given as wide would be
  // turned back to portrait.
  const double shortSide = std::min(format.width, format.height);
  // A page of 842 by 595 points becomes a 595 by 842 paper, and landscape then makes it 842 wide
  // again. A square page stays portrait.
  const double longSide = std::max(format.width, format.height);
  GtkPaperSize* paper =
      gtk_paper_size_new_custom("tolbrenn-document", name.c_str(), shortSide, longSide, GTK_UNIT_POINTS);
  gtk_page_setup_set_paper_size(setup, paper);
  // The setup keeps its own copy of the paper size, so this one is freed here.
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(
      setup, format.width > format.height ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, format.marginTop, GTK_UNIT_POINTS);
  gtk_page_setup_set_right_margin(setup, format.marginRight, GTK_UNIT_POINTS);
  gtk_page_setup_set_bottom_margin(setup, format.marginBottom, GTK_UNIT_POINTS);
  gtk_page_setup_set_left_margin(setup, format.marginLeft, GTK_UNIT_POINTS);
}
