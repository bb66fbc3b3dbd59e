#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// Build-time merge of the per-feature dictionary files into one table. The generator of
// the compiled table and the tests share it, so that the rules the build enforces are
// the rules the tests check.
namespace app {

// One dictionary file: a JSON object from key to {"en": ..., "fr": ..., "ar": ...}.
struct DictionarySource {
  std::string name;  // shown in error messages, usually the file's path
  std::string text;  // the file's content
};

// One merged key with its three texts.
struct DictionaryText {
  std::string key;
  std::string en;
  std::string fr;
  std::string ar;
};

// The merged table, sorted by key (byte order), or the reasons why it cannot be built.
// When `errors` is not empty, `entries` is not to be used.
struct DictionaryMerge {
  std::vector<DictionaryText> entries;
  std::vector<std::string> errors;
};

// Merges the sources in order. Each of these is an error: a file that is not a JSON
// object, a key defined twice (in one file or in two), a value that is not an object, a
// language other than "en", "fr" and "ar", a missing language, a text that is not a
// string or is empty, and a set of placeholders ("{n}", "{name}", ...) that differs
// between the languages of one key.
DictionaryMerge mergeDictionaries(const std::vector<DictionarySource>& sources);

// The distinct placeholder names of a text: every "{name}" whose name is one or more
// ASCII letters, digits or underscores.
std::set<std::string> placeholdersOf(std::string_view text);

}  // namespace app
