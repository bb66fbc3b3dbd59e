#pragma once

#include <functional>
#include <utility>

#include "state/element_base.h"
#include "state/ref.h"

namespace fw::detail {

// The Ref a provider's builder receives: a watch becomes a dependency of the current
// computation, and dispose hooks run when that computation ends.
class ElementRef final : public Ref {
 public:
  ElementRef(ProviderContainer& container, ElementBase& owner) : Ref(container), owner_(owner) {}

 protected:
  void watchElement(ElementBase& element, std::function<bool()> changed) override {
    owner_.addDependency(element, std::move(changed));
  }
  void addDisposeHook(std::function<void()> hook) override { owner_.addDisposeHook(std::move(hook)); }
  void requestKeepAlive() override { owner_.keepAlive(); }

 private:
  ElementBase& owner_;
};

}  // namespace fw::detail
