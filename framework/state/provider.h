/*
 * Describes a provider whose builder returns its value directly, passing the builder and its
 * lifespan or family identity to the shared base. Overrides keep the key and lifespan and swap
 * only the builder.
 */
#pragma once

#include <functional>
#include <utility>

#include "state/override.h"
#include "state/provider_base.h"
#include "state/value_element.h"

namespace fw {

// A value computed from other providers, recomputed when a watched one changes.
template <class T>
class Provider : public ProviderBase<detail::ValueElement<T>> {
  using Base = ProviderBase<detail::ValueElement<T>>;

 public:
  using Result = T;

  explicit Provider(std::function<T(Ref&)> build, Lifespan lifespan = Lifespan::keepAlive)
      : Base(std::move(build), lifespan) {}
  Provider(detail::FamilyMember member, std::function<T(Ref&)> build) : Base(std::move(member), std::move(build)) {}

  Override overrideWith(std::function<T(Ref&)> build) const { return this->replaceWith(std::move(build)); }
  Override overrideWithValue(T value) const {
    // The builder ignores its Ref, so it watches nothing and no dependency can make it recompute.
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }
};

}  // namespace fw
