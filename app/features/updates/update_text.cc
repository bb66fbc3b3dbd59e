/*
 * Text parsing for the update sources: ASCII lower-casing, base64 decoding that tolerates both
 * alphabets and absent padding, and strict integer parsing. The two parsers answer bad input with
 * an empty optional and accept a text only when it has been read to its last character.
 */
#include "features/updates/update_text.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace app::updatetext {

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {

std::optional<std::string> decodeWith(std::string_view text, int variant) {
  // Four characters give three bytes, and the extra 3 cover a partial last group: 6 characters get
  // 6 / 4 * 3 + 3 = 6 bytes of room for the 4 they decode to.
  std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end, variant) != 0)
    return std::nullopt;
  if (end != text.data() + text.size()) return std::nullopt;  // trailing bytes that are not base64
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (sodium_init() < 0) return std::nullopt;
  // Padding is optional on the wire; libsodium's no-padding variants refuse "=", so it is
  // dropped first and the length checked by hand.
  std::string_view bare = text;
  while (bare.ends_with('=')) bare.remove_suffix(1);
  // A single character left over after the groups of four carries 6 bits, too few for a byte.
  if (text.size() - bare.size() > 2 || bare.size() % 4 == 1) return std::nullopt;
  // Padding that is present has to complete the last group: "YQ==" and "YQ" pass, "YQ=" does not.
  if (text.size() != bare.size() && text.size() % 4 != 0) return std::nullopt;
  // The alphabets differ in two characters only, so a text using neither decodes here, and one
  // that mixes both fails both attempts.
  if (auto standard = decodeWith(bare, sodium_base64_VARIANT_ORIGINAL_NO_PADDING)) return standard;
  return decodeWith(bare, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::optional<long long> parseInteger(std::string_view text) {
  // from_chars takes a leading minus but no plus.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace app::updatetext
