#pragma once

#include <gtkmm/box.h>

#include <string>

#include "data/calls/call_agreement.h"

namespace app {

// The icon of an agreed point's type: scales, a flask, a map pin, a calendar, bank notes,
// a long receipt, and notes for any other type.
char32_t agreementItemIcon(const std::string& type);

// The translated type of a point, with " · " and its value when it has one (isolated, so
// that it reads in its own direction).
std::string agreementItemSubtitle(const AgreementItem& item, const std::string& language);

// A read-only agreement: the summary of the interface language in large type, then one
// card per point; "agrNoItems" when there is neither a point nor a summary to show.
// Widget names: agr-summary, agr-view-item-<position> with its -icon and -subtitle,
// agr-no-items.
class AgreementItemsView : public Gtk::Box {
 public:
  AgreementItemsView(const CallAgreement& agreement, const std::string& language);
};

}  // namespace app
