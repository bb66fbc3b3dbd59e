#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "state/family_arg.h"

namespace fw {

// The identity of a provider inside a container: the definition it came from (a
// provider's own, or its family's) and, for a family member, the argument.
struct ProviderKey {
  const void* origin = nullptr;
  std::shared_ptr<const FamilyArg> arg;

  bool operator==(const ProviderKey& other) const {
    if (origin != other.origin) return false;
    if (arg == other.arg) return true;
    return arg && other.arg && arg->equals(*other.arg);
  }
};

}  // namespace fw

template <>
struct std::hash<fw::ProviderKey> {
  std::size_t operator()(const fw::ProviderKey& key) const {
    const std::size_t base = std::hash<const void*>{}(key.origin);
    return key.arg ? base ^ (key.arg->hash() * 1099511628211ULL) : base;
  }
};
