#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "state/notifier_element.h"
#include "state/notifier_of.h"
#include "state/override.h"
#include "state/provider_base.h"

namespace fw {

// A StateNotifier subclass N made by the builder: watch the provider for its value, read
// notifier() to call its methods.
template <class N, class T = typename N::State>
class StateNotifierProvider : public ProviderBase<detail::NotifierElement<N, T>> {
  using Base = ProviderBase<detail::NotifierElement<N, T>>;

 public:
  using Result = std::shared_ptr<N>;

  explicit StateNotifierProvider(std::function<std::shared_ptr<N>(Ref&)> build, Lifespan lifespan = Lifespan::keepAlive)
      : Base(std::move(build), lifespan) {}
  StateNotifierProvider(detail::FamilyMember member, std::function<std::shared_ptr<N>(Ref&)> build)
      : Base(std::move(member), std::move(build)) {}

  NotifierOf<StateNotifierProvider> notifier() const { return NotifierOf<StateNotifierProvider>(*this); }

  // A test's notifier in place of the real one; it must derive from N.
  Override overrideWith(std::function<std::shared_ptr<N>(Ref&)> build) const {
    return this->replaceWith(std::move(build));
  }
};

}  // namespace fw
