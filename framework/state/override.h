#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "state/element_base.h"
#include "state/provider_key.h"

namespace fw {

// A replacement for one provider (or every member of a family), given to a container at
// creation. The container builds the replacement's element in place of the provider's own,
// so the original builder never runs in that container.
class Override {
 public:
  using Create = std::function<std::unique_ptr<detail::ElementBase>(ProviderContainer&, const ProviderKey&)>;

  Override(ProviderKey key, bool wholeFamily, Create create)
      : key_(std::move(key)), wholeFamily_(wholeFamily), create_(std::move(create)) {}

  const ProviderKey& key() const { return key_; }
  bool wholeFamily() const { return wholeFamily_; }
  bool matches(const ProviderKey& key) const { return wholeFamily_ ? key.origin == key_.origin : key == key_; }
  std::unique_ptr<detail::ElementBase> create(ProviderContainer& container, const ProviderKey& key) const {
    return create_(container, key);
  }

 private:
  ProviderKey key_;
  bool wholeFamily_;
  Create create_;
};

}  // namespace fw
