/*
 * Plays the signing side of an update server for the tests, with libsodium. A TestSigner makes its
 * own key pair, and answer() wraps a release together with a separately given payload and its
 * signature. Because the two are passed apart, a test can make them disagree while the signature
 * stays valid.
 */
#pragma once

#include <sodium.h>

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "http/base_options.h"
#include "json/json.h"

namespace updatetest {

// An Ed25519 key pair made for one test, and the signed answers of an update server.
class TestSigner {
 public:
  // sodium_init() returns 1 when the library is already set up, so only a negative result is a
  // failure and several signers can exist in one test.
  TestSigner() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium is not available");
    crypto_sign_keypair(publicKey_.data(), secretKey_.data());
  }

  std::string publicKeyBase64() const { return base64(std::string_view(reinterpret_cast<const char*>(publicKey_.data()), publicKey_.size())); }

  std::string signBase64(std::string_view message) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                         message.size(), secretKey_.data());
    return base64(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
  }

  // The encoded length counts the closing NUL, which the resize cuts off again.
  static std::string base64(std::string_view bytes, int variant = sodium_base64_VARIANT_ORIGINAL) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      variant);
    out.resize(out.find('\0'));
    return out;
  }

  // An answer whose signed payload is `signedPart` and whose release is `release`.
  fw::Json answer(const fw::Json& release, const fw::Json& signedPart) const {
    // Serialised once: the string that is signed is the very one sent, byte for byte.
    const std::string payload = signedPart.dump();
    fw::Json a = fw::Json::object();
    a["updateAvailable"] = true;
    a["release"] = release;
    a["signature"] = signBase64(payload);
    a["signedPayload"] = payload;
    return a;
  }

  // The release fields that are signed, taken from `release`.
  static fw::Json signedFieldsOf(const fw::Json& release) {
    fw::Json s = fw::Json::object();
    // Absent fields are skipped, not signed as null. minSupportedVersionCode is not in the list,
    // so a test that wants a signed floor adds it.
    for (const char* key : {"app", "platform", "version", "versionCode", "url", "sha256", "sizeBytes"})
      if (release.contains(key)) s[key] = release[key];
    return s;
  }

 private:
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey_{};
};

// Options of an HTTP client with this base address and nothing else.
inline fw::BaseOptions apiOptions(std::string baseUrl) {
  fw::BaseOptions options;
  options.baseUrl = std::move(baseUrl);
  return options;
}

inline std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // Two digits for each of the 32 bytes plus the closing NUL, 65 in all. The digits are lower
  // case.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return hex.data();
}

}  // namespace updatetest
