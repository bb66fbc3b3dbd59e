#pragma once

#include <state/ref.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/concrete/domain/plan_audit_entry.h"
#include "json/json.h"

// The planning history in words: the label of an action and of a changed field, the text
// of one side of a change, the lines of a list of changes, and the server's own notes.
// The routines taking a Ref watch the language and the organisation's zone; the `In`
// forms take them, for code and tests that hold them already.
namespace app {

// "planAudit_" and the action with every "." as "_", when the dictionary holds that key;
// else "planAuditOther".
std::string planActionLabel(fw::Ref& ref, std::string_view action);
std::string planActionLabelIn(std::string_view action, std::string_view language);

// "planField_" and the name, when the dictionary holds that key; else the name as sent.
std::string planFieldLabelIn(std::string_view field, std::string_view language);

// "delivery created" and "delivery created with initial assignment" in words; any other
// text as it is.
std::string planNoteText(fw::Ref& ref, std::string_view text);
std::string planNoteTextIn(std::string_view text, std::string_view language);

// One side of a change: "—" for none or ""; Yes or No; a volume when the field's name
// holds "volume", else the number as sent (3, 3.0); a status by the order flag; an ISO
// date-time on the organisation's clock; else the text as a server note.
std::string planValueTextIn(std::string_view field, const std::optional<fw::Json>& value, bool orderStatuses,
                            std::string_view language, std::string_view zone);

// One line per change worth showing: "label: " and the isolated after text, or the
// isolated "before → after"; the bookkeeping fields, an empty first value and an
// unchanged one give no line.
std::vector<std::string> planChangeLines(fw::Ref& ref, const std::vector<PlanFieldChange>& changes, bool orderStatuses);
std::vector<std::string> planChangeLinesIn(const std::vector<PlanFieldChange>& changes, bool orderStatuses,
                                           std::string_view language, std::string_view zone);

}  // namespace app
