#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace app {

// One key of the dictionary with its text in each supported language.
struct TranslationEntry {
  std::string_view key;
  std::string_view en;
  std::string_view fr;
  std::string_view ar;

  // The text in `language` ("en", "fr" or "ar"); empty for any other code.
  std::string_view text(std::string_view language) const;
};

// The entries compiled into the application, sorted by key in byte order. Defined by the
// source that the build generates from the dictionary files.
std::span<const TranslationEntry> compiledTranslationEntries();

// A read-only view of a dictionary: the compiled one, or a small one that a test builds.
// It is a cheap value; it owns nothing.
class Translations {
 public:
  // Over entries sorted by key in byte order, each key once.
  explicit Translations(std::span<const TranslationEntry> entries);

  // The dictionary compiled into the application.
  static Translations compiled();

  // The key's entry, or none.
  const TranslationEntry* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // The text of `key` in `language`; its English text when it has none in that language
  // (also for a language the dictionary does not carry); the key itself when the key is
  // not in the dictionary. Placeholders are left as they are.
  std::string lookup(std::string_view key, std::string_view language) const;

  std::span<const TranslationEntry> entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::span<const TranslationEntry> entries_;
};

}  // namespace app
