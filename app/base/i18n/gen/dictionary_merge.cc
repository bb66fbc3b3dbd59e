/*
 * Merges the dictionary files into one table sorted by key and gathers every broken rule on the
 * way. A Merger takes the sources one after another: it parses each with a DuplicateFinder
 * listening, then checks and stores its keys. Problems are collected and do not stop the merge, so
 * one run can report them for all files. Entries are stored even when faulty, which is why the
 * result counts only if the errors are empty.
 */
#include "base/i18n/gen/dictionary_merge.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace app {
namespace {

using Json = nlohmann::json;

// addKey pairs these by index with its slots, so both must keep the same order.
constexpr std::array<std::string_view, 3> kLanguages{"en", "fr", "ar"};

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The names n and total give "{n, total}", no names give "{}". A length above 1 means that a name
// already follows the brace.
std::string joined(const std::set<std::string>& names) {
  std::string out = "{";
  for (const auto& name : names) {
    if (out.size() > 1) out += ", ";
    out += name;
  }
  return out + "}";
}

// nlohmann keeps the last of two equal member names without a word; the parser callback
// sees every member name, so duplicates are caught while parsing.
struct DuplicateFinder {
  std::vector<std::set<std::string>> open;  // member names of each open object
  std::string topKey;                       // the dictionary key being read
  std::vector<std::string> problems;

  // Returning true keeps each parsed value; the callback only watches.
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!open.empty()) open.pop_back();
        break;
      case Json::parse_event_t::key: {
        const std::string name = parsed.get<std::string>();
        // Depth 1 is the root object: in {"a": {"en": "x"}} the name "a" comes at depth 1 and "en"
        // at depth 2. topKey thus still holds "a" when a repeated "en" is reported.
        if (depth == 1) topKey = name;
        if (!open.empty() && !open.back().insert(name).second) {
          problems.push_back(depth == 1 ? "key \"" + name + "\" is defined twice"
                                        : "key \"" + topKey + "\" gives \"" + name + "\" twice");
        }
        break;
      }
      default:
        break;
    }
    return true;
  }
};

class Merger {
 public:
  void add(const DictionarySource& source) {
    DuplicateFinder finder;
    Json root;
    try {
      // The parser copies its callback; std::ref makes the copy write into this finder, whose
      // problems are read below.
      root = Json::parse(source.text, std::ref(finder));
    } catch (const Json::parse_error& e) {
      fail(source, std::string("not valid JSON: ") + e.what());
      return;
    }
    for (const auto& problem : finder.problems) fail(source, problem);
    if (!root.is_object()) {
      fail(source, "the file must hold one JSON object from key to texts");
      return;
    }
    for (const auto& [key, value] : root.items()) addKey(source, key, value);
  }

  DictionaryMerge finish() {
    DictionaryMerge result;
    result.errors = std::move(errors_);
    for (auto& [key, entry] : entries_) result.entries.push_back(std::move(entry.text));
    return result;  // std::map iterates in byte order of the keys
  }

 private:
  struct Placed {
    DictionaryText text;
    std::string source;
  };

  void fail(const DictionarySource& source, const std::string& problem) {
    errors_.push_back(source.name + ": " + problem);
  }

  void addKey(const DictionarySource& source, const std::string& key, const Json& value) {
    if (key.empty()) {
      fail(source, "a key is empty");
      return;
    }
    // The first definition stays, and the texts of the later one are not checked.
    if (auto it = entries_.find(key); it != entries_.end()) {
      fail(source, "key \"" + key + "\" is defined twice (also in " + it->second.source + ")");
      return;
    }
    if (!value.is_object()) {
      fail(source, "key \"" + key + "\" must map to an object of texts by language");
      return;
    }
    for (const auto& [language, text] : value.items()) {
      if (std::find(kLanguages.begin(), kLanguages.end(), language) == kLanguages.end())
        fail(source, "key \"" + key + "\" has the unknown language \"" + language + "\"");
    }
    DictionaryText entry{key, {}, {}, {}};
    std::array<std::string*, 3> slots{&entry.en, &entry.fr, &entry.ar};
    bool complete = true;
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
      const std::string language(kLanguages[i]);
      const auto found = value.find(language);
      if (found == value.end()) {
        fail(source, "key \"" + key + "\" has no \"" + language + "\" text");
        complete = false;
      } else if (!found->is_string()) {
        fail(source, "key \"" + key + "\" has a \"" + language + "\" text that is not a string");
        complete = false;
      } else if (found->get_ref<const std::string&>().empty()) {
        fail(source, "key \"" + key + "\" has an empty \"" + language + "\" text");
        complete = false;
      } else {
        *slots[i] = found->get<std::string>();
      }
    }
    // Compared only when all three texts are there, so a missing text is not reported a second
    // time as differing placeholders.
    if (complete) checkPlaceholders(source, entry);
    // An incomplete entry is stored too, so that a second definition of its key is still noticed.
    entries_.emplace(key, Placed{std::move(entry), source.name});
  }

  void checkPlaceholders(const DictionarySource& source, const DictionaryText& entry) {
    const auto english = placeholdersOf(entry.en);
    const std::array<std::pair<std::string_view, const std::string*>, 2> others{
        std::pair{std::string_view("fr"), &entry.fr}, std::pair{std::string_view("ar"), &entry.ar}};
    for (const auto& [language, text] : others) {
      const auto found = placeholdersOf(*text);
      // Sets are compared, so order and repetition are free: "{n} of {total}" agrees with
      // "{total}: {n}, {n}".
      if (found != english) {
        fail(source, "key \"" + entry.key + "\": placeholders of \"" + std::string(language) + "\" " +
                         joined(found) + " differ from \"en\" " + joined(english));
      }
    }
  }

  std::map<std::string, Placed> entries_;
  std::vector<std::string> errors_;
};

}  // namespace

DictionaryMerge mergeDictionaries(const std::vector<DictionarySource>& sources) {
  Merger merger;
  for (const auto& source : sources) merger.add(source);
  return merger.finish();
}

std::set<std::string> placeholdersOf(std::string_view text) {
  std::set<std::string> names;
  // The search goes on right after the last brace, not after the name. In "{{n}" the first brace
  // is followed by no name, and the second one still gives "n".
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    std::size_t end = open + 1;
    while (end < text.size() && isNameChar(text[end])) ++end;
    if (end > open + 1 && end < text.size() && text[end] == '}')
      names.emplace(text.substr(open + 1, end - open - 1));
  }
  return names;
}

}  // namespace app
