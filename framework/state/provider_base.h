#pragma once

#include <memory>
#include <utility>

#include "state/element_base.h"
#include "state/lifespan.h"
#include "state/override.h"
#include "state/provider_container.h"
#include "state/provider_key.h"

namespace fw {

namespace detail {
// Where a family puts one of its members: the member's identity and the family's lifespan.
struct FamilyMember {
  ProviderKey key;
  Lifespan lifespan;
};
}  // namespace detail

// What every provider description shares: an identity, a builder and a lifespan, all held
// in one shared definition, so that copies of a description are the same provider.
template <class ElementT>
class ProviderBase {
 public:
  using Element = ElementT;
  using Value = typename ElementT::Value;
  using Build = typename ElementT::Build;
  static constexpr bool selective = false;

  const ProviderKey& key() const { return definition_->key; }
  Lifespan lifespan() const { return definition_->lifespan; }

  Element& elementIn(ProviderContainer& container) const { return container.elementFor(*this); }
  Value valueIn(Element& element) const { return element.value(); }
  std::unique_ptr<detail::ElementBase> createElement(ProviderContainer& container) const {
    return std::make_unique<Element>(container, definition_->key, definition_->build, definition_->lifespan);
  }

 protected:
  ProviderBase(Build build, Lifespan lifespan) {
    auto definition = std::make_shared<Definition>(Definition{std::move(build), lifespan, {}});
    definition->key.origin = definition.get();
    definition_ = std::move(definition);
  }
  ProviderBase(detail::FamilyMember member, Build build)
      : definition_(
            std::make_shared<const Definition>(Definition{std::move(build), member.lifespan, std::move(member.key)})) {}

  // The same provider with another builder, for overrides.
  Override replaceWith(Build build) const {
    ProviderBase replacement(detail::FamilyMember{key(), lifespan()}, std::move(build));
    return Override(key(), false, [replacement](ProviderContainer& container, const ProviderKey&) {
      return replacement.createElement(container);
    });
  }

 private:
  struct Definition {
    Build build;
    Lifespan lifespan;
    ProviderKey key;
  };
  std::shared_ptr<const Definition> definition_;
};

}  // namespace fw
