#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "state/notifier_element.h"
#include "state/notifier_of.h"
#include "state/override.h"
#include "state/provider_base.h"
#include "state/state_controller.h"

namespace fw {

// A value that can be set from outside: watch the provider for the value, read its
// notifier() for the StateController that sets it. The builder gives the first value.
template <class T>
class StateProvider : public ProviderBase<detail::NotifierElement<StateController<T>, T>> {
  using Base = ProviderBase<detail::NotifierElement<StateController<T>, T>>;

 public:
  using Result = T;

  explicit StateProvider(std::function<T(Ref&)> initial, Lifespan lifespan = Lifespan::keepAlive)
      : Base(controllerFrom(std::move(initial)), lifespan) {}
  StateProvider(detail::FamilyMember member, std::function<T(Ref&)> initial)
      : Base(std::move(member), controllerFrom(std::move(initial))) {}

  NotifierOf<StateProvider> notifier() const { return NotifierOf<StateProvider>(*this); }

  Override overrideWith(std::function<T(Ref&)> initial) const {
    return this->replaceWith(controllerFrom(std::move(initial)));
  }
  Override overrideWithValue(T value) const {
    return overrideWith([value = std::move(value)](Ref&) { return value; });
  }

 private:
  static typename Base::Build controllerFrom(std::function<T(Ref&)> initial) {
    return [initial = std::move(initial)](Ref& ref) { return std::make_shared<StateController<T>>(initial(ref)); };
  }
};

}  // namespace fw
