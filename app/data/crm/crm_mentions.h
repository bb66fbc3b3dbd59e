#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/crm/crm_person.h"

// How the details of a logged activity name people: "@" and a name typed at the end of
// the text, completed from the client's contacts and the user's colleagues.
namespace app {

// The normal form of a name for matching colleagues: ‘ ’ and ` become ', lower case by
// Unicode's rules, each run of white space one blank, trimmed. None gives the empty text.
std::string crmMentionName(const std::optional<std::string>& name);

// Up to 5 colleagues whose normal-form name starts with the normal-form query, in list
// order, skipping those without an id, the user (`myId`) and those without a name. None
// for a query that normalises to nothing.
std::vector<CrmPerson> crmTeammateHits(std::string_view query, const std::optional<std::string>& myId,
                                       const std::vector<CrmPerson>& people);

// The name being typed when `body` ends with a mention: "@" at the start or after white
// space, then one word of letters, digits, ' ’ and -, optionally a blank and a second such
// word, then the very end of the text (a final line feed ends no mention). Trimmed; none
// otherwise.
std::optional<std::string> crmMentionToken(std::string_view body);

// Up to 5 contacts whose lower-cased full name contains the lower-cased token, in list
// order (no quotation-mark folding); none without a token.
std::vector<CrmPerson> crmContactHits(const std::optional<std::string>& token, const std::vector<CrmPerson>& people);

// `body` with its mention replaced by what stood before the "@", "@", `fullName` and one
// blank; the text unchanged when it ends with no mention.
std::string crmCompleteMention(std::string_view body, std::string_view fullName);

}  // namespace app
