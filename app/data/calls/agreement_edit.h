#pragma once

#include <string>
#include <vector>

#include "data/calls/agreement_item.h"
#include "json/json.h"

namespace app {

// What the review screen sends when it confirms an agreement: both summaries and the
// points in the screen's order, as typed.
struct AgreementEdit {
  std::string summaryFr;
  std::string summaryAr;
  std::vector<AgreementItem> items;

  // {"summaryFr", "summaryAr", "items"}: each summary trimmed, or null when nothing is
  // left; the points whose trimmed text is not empty, always as a list.
  fw::Json toJson() const;
};

}  // namespace app
