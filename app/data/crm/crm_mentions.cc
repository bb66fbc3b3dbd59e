/*
 * Recognises a mention at the end of a text, suggests people for it and writes the chosen name
 * back. matchMention does the parsing for both crmMentionToken and crmCompleteMention, so the two
 * agree on where a mention begins. Colleagues are found by the start of their normalised name,
 * contacts by any part of their lower-cased one. Nothing is kept between calls but the compiled
 * pattern.
 */
#include "data/crm/crm_mentions.h"

#include <glib.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>

namespace app {

namespace {

constexpr std::size_t kMaxHits = 5;

// One compiled pattern for every sheet. GLib's expressions work on UTF-8 with Unicode
// classes (\s, \p{L}); "$" is the very end only, not before a final line feed.
const GRegex* mentionPattern() {
  // The static is initialised once, even with several threads calling, and the pattern is never
  // freed.
  static GRegex* const pattern = [] {
    GError* error = nullptr;
    GRegex* compiled =
        g_regex_new("(^|\\s)@([\\p{L}\\p{N}'\u2019-]+(?: [\\p{L}\\p{N}'\u2019-]+)?)$",
                    GRegexCompileFlags(G_REGEX_DOLLAR_ENDONLY | G_REGEX_OPTIMIZE), GRegexMatchFlags(0), &error);
    // After a failed compilation the pattern stays null, and matchMention then reports no mention
    // for any text.
    if (error) g_error_free(error);
    return compiled;
  }();
  return pattern;
}

struct Match {
  std::size_t start = 0;  // where the whole match begins
  std::string before;     // the first group: the white space before "@", or nothing
  std::string name;       // the second group
};

// For "call @Ann Lee" the match starts at byte 4, the blank; before is " " and name is "Ann Lee".
std::optional<Match> matchMention(std::string_view body) {
  const GRegex* pattern = mentionPattern();
  // GLib expects valid UTF-8 here. The check also turns down a body with a NUL byte inside, so
  // c_str() below stands for the whole text.
  if (!pattern || !g_utf8_validate(body.data(), static_cast<gssize>(body.size()), nullptr)) return std::nullopt;
  const std::string text(body);
  GMatchInfo* info = nullptr;
  std::optional<Match> found;
  if (g_regex_match(pattern, text.c_str(), GRegexMatchFlags(0), &info)) {
    gint start = 0;
    gint end = 0;
    Match m;
    if (g_match_info_fetch_pos(info, 0, &start, &end)) m.start = static_cast<std::size_t>(start);
    if (g_match_info_fetch_pos(info, 1, &start, &end) && start >= 0)
      m.before = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    if (g_match_info_fetch_pos(info, 2, &start, &end) && start >= 0)
      m.name = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    found = std::move(m);
  }
  // GLib fills in the match info even when nothing matched, so it has to be freed on both paths.
  g_match_info_free(info);
  return found;
}

bool isSpace(gunichar c) { return g_unichar_isspace(c); }

}  // namespace

std::string crmMentionName(const std::optional<std::string>& name) {
  if (!name) return {};
  std::string folded;
  const std::string lowered = fw::lowerCasedText(*name);
  const char* p = lowered.c_str();
  const char* end = p + lowered.size();
  bool pendingBlank = false;
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns -1 for a malformed and -2 for an incomplete character; the name then ends with
    // what was normalised before it.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return fw::trimmedText(folded);
    const char* next = g_utf8_next_char(p);
    if (isSpace(c)) {
      pendingBlank = true;
    } else {
      // The blank is written only once another character follows, so white space at either end
      // disappears: "  Ann   Lee " becomes "ann lee".
      if (pendingBlank && !folded.empty()) folded += ' ';
      pendingBlank = false;
      if (c == 0x2018 || c == 0x2019 || c == '`')
        folded += '\'';
      else
        folded.append(p, next);
    }
    p = next;
  }
  return folded;
}

std::vector<CrmPerson> crmTeammateHits(std::string_view query, const std::optional<std::string>& myId,
                                       const std::vector<CrmPerson>& people) {
  std::vector<CrmPerson> hits;
  const std::string q = crmMentionName(std::string(query));
  if (q.empty()) return hits;
  for (const CrmPerson& person : people) {
    if (person.id.empty() || (myId && person.id == *myId)) continue;
    const std::string name = crmMentionName(person.fullName);
    // rfind from position 0 tests the start of the name only: "le" finds "lee ann" but not "ann
    // lee".
    if (name.empty() || name.rfind(q, 0) != 0) continue;
    hits.push_back(person);
    if (hits.size() == kMaxHits) break;
  }
  return hits;
}

std::optional<std::string> crmMentionToken(std::string_view body) {
  std::optional<Match> m = matchMention(body);
  if (!m) return std::nullopt;
  return fw::trimmedText(m->name);
}

std::vector<CrmPerson> crmContactHits(const std::optional<std::string>& token, const std::vector<CrmPerson>& people) {
  std::vector<CrmPerson> hits;
  if (!token) return hits;
  const std::string q = fw::lowerCasedText(*token);
  for (const CrmPerson& person : people) {
    // Unlike the search for colleagues, this one accepts a hit anywhere: "lee" finds "Ann Lee"
    // too.
    if (fw::lowerCasedText(person.fullName).find(q) == std::string::npos) continue;
    hits.push_back(person);
    if (hits.size() == kMaxHits) break;
  }
  return hits;
}

std::string crmCompleteMention(std::string_view body, std::string_view fullName) {
  std::optional<Match> m = matchMention(body);
  if (!m) return std::string(body);
  // start is a byte offset and lies before the white space, which is why the first group is put
  // back before the "@".
  std::string out(body.substr(0, m->start));
  out += m->before;
  out += '@';
  out += fullName;
  out += ' ';
  return out;
}

}  // namespace app
