#include "base/i18n/translations.h"

#include <algorithm>

namespace app {

std::string_view TranslationEntry::text(std::string_view language) const {
  if (language == "en") return en;
  if (language == "fr") return fr;
  if (language == "ar") return ar;
  return {};
}

Translations::Translations(std::span<const TranslationEntry> entries) : entries_(entries) {}

Translations Translations::compiled() { return Translations(compiledTranslationEntries()); }

const TranslationEntry* Translations::find(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const TranslationEntry& entry, std::string_view k) { return entry.key < k; });
  if (it == entries_.end() || it->key != key) return nullptr;
  return &*it;
}

std::string Translations::lookup(std::string_view key, std::string_view language) const {
  const TranslationEntry* entry = find(key);
  if (entry == nullptr) return std::string(key);
  const std::string_view text = entry->text(language);
  return std::string(text.empty() ? entry->en : text);
}

}  // namespace app
