/*
 * Decodes a public key and checks detached Ed25519 signatures with libsodium. Lengths are checked
 * first, because the library call reads fixed-size key and signature buffers.
 */
#include "features/updates/ed25519_update_verifier.h"

#include <sodium.h>

#include <algorithm>

#include "text/trimmed_text.h"
#include "features/updates/update_text.h"

namespace app {

std::optional<Ed25519UpdateVerifier> Ed25519UpdateVerifier::fromBase64(std::string_view text) {
  const auto bytes = updatetext::decodeBase64(fw::trimmedText(text));
  if (!bytes || bytes->size() != kKeyBytes) return std::nullopt;
  std::array<unsigned char, kKeyBytes> key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return Ed25519UpdateVerifier(key);
}

bool Ed25519UpdateVerifier::verify(std::string_view message, std::string_view signature) const noexcept {
  if (signature.size() != kSignatureBytes) return false;
  // sodium_init() returns 1 when the library is already initialised, so repeated calls are fine
  // and only a negative result is a failure.
  if (sodium_init() < 0) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key_.data()) == 0;
}

}  // namespace app
