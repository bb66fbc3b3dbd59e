#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace app {

// Checks the signature of an update answer against the one public key this build trusts.
class Ed25519UpdateVerifier {
 public:
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kSignatureBytes = 64;

  // The key from its base64 text (trimmed, standard or URL-safe alphabet); none for an
  // empty text, one that is not base64, or one that is not exactly 32 bytes long.
  static std::optional<Ed25519UpdateVerifier> fromBase64(std::string_view text);

  explicit Ed25519UpdateVerifier(const std::array<unsigned char, kKeyBytes>& key) : key_(key) {}

  // True only for a 64-byte signature that verifies over `message`; never throws.
  bool verify(std::string_view message, std::string_view signature) const noexcept;

 private:
  std::array<unsigned char, kKeyBytes> key_;
};

}  // namespace app
