#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/crm/crm_records.h"

namespace fw {
class Ref;
}

namespace app {

// What the deal sheet says should happen now, from the deal, its log and its quotes.
struct CrmDealNextStep {
  enum class Case { won, lost, quoteSent, nothing, due };
  enum class Tone { green, red, amber, grey };

  Case kind = Case::nothing;
  Tone tone = Tone::grey;
  std::string title;
  std::string body;
  // Whether the next open follow-up is late, whatever the case shown.
  bool late = false;

  // "crm-deal-next-late" or "crm-deal-next-open".
  std::string key() const { return late ? "crm-deal-next-late" : "crm-deal-next-open"; }
};

// The open follow-ups of the deal's client or lead (a due time, no done time; an absent or
// empty id matches nothing) sorted by their due text, the first is the next one. Then the
// first case that applies: won, lost, no follow-up with sent quotes, no follow-up and no
// sent quote, else the next follow-up's due (red when late). `ago` words the due time.
CrmDealNextStep crmDealNextStep(const CrmDeal& deal, const std::vector<CrmActivity>& activities,
                                const std::vector<CrmQuote>& quotes, std::int64_t nowMs,
                                const std::function<std::string(const std::optional<std::string>&)>& ago,
                                const std::string& language);

// The card of the next step: an icon and the title in the case's colour, the body under
// it, on a background tinted with that colour. Widget names: the step's key, and its lines
// crm-deal-next-title and crm-deal-next-body.
class CrmDealNextStepCard : public Gtk::Box {
 public:
  explicit CrmDealNextStepCard(const CrmDealNextStep& step);
};

}  // namespace app
