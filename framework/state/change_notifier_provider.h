#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "state/change_notifier_element.h"
#include "state/notifier_of.h"
#include "state/override.h"
#include "state/provider_base.h"

namespace fw {

// A ChangeNotifier subclass N made by the builder. Watching the provider gives the
// notifier and reacts to every notifyListeners(); watching notifier() reacts only to a
// new notifier.
template <class N>
class ChangeNotifierProvider : public ProviderBase<detail::ChangeNotifierElement<N>> {
  using Base = ProviderBase<detail::ChangeNotifierElement<N>>;

 public:
  using Result = std::shared_ptr<N>;

  explicit ChangeNotifierProvider(std::function<std::shared_ptr<N>(Ref&)> build,
                                  Lifespan lifespan = Lifespan::keepAlive)
      : Base(std::move(build), lifespan) {}
  ChangeNotifierProvider(detail::FamilyMember member, std::function<std::shared_ptr<N>(Ref&)> build)
      : Base(std::move(member), std::move(build)) {}

  NotifierOf<ChangeNotifierProvider> notifier() const { return NotifierOf<ChangeNotifierProvider>(*this); }

  Override overrideWith(std::function<std::shared_ptr<N>(Ref&)> build) const {
    return this->replaceWith(std::move(build));
  }
};

}  // namespace fw
