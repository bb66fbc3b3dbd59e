#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "state/family_arg.h"
#include "state/lifespan.h"
#include "state/override.h"
#include "state/provider_base.h"
#include "state/provider_key.h"

namespace fw {

// Providers of kind P keyed by an argument: family(arg) is the provider for that argument,
// the same one for every argument equal by ==. Members are auto-disposed by default.
template <class P, class Arg>
class Family {
 public:
  using Build = std::function<typename P::Result(Ref&, const Arg&)>;

  explicit Family(Build build, Lifespan lifespan = Lifespan::autoDispose)
      : definition_(std::make_shared<const Definition>(Definition{std::move(build), lifespan})) {}

  P operator()(Arg arg) const {
    auto key = ProviderKey{definition_.get(), std::make_shared<const FamilyArgOf<Arg>>(arg)};
    return P(detail::FamilyMember{std::move(key), definition_->lifespan},
             [definition = definition_, arg = std::move(arg)](Ref& ref) { return definition->build(ref, arg); });
  }

  // Every member built by `build` instead; a member's own override still wins over this.
  Override overrideWith(Build build) const {
    return Override(ProviderKey{definition_.get(), nullptr}, true,
                    [build = std::move(build), lifespan = definition_->lifespan](ProviderContainer& container,
                                                                                 const ProviderKey& key) {
                      const Arg& arg = static_cast<const FamilyArgOf<Arg>&>(*key.arg).value();
                      P member(detail::FamilyMember{key, lifespan}, [build, arg](Ref& ref) { return build(ref, arg); });
                      return member.createElement(container);
                    });
  }

  // Identifies the family as a whole, for invalidating all its members at once.
  const void* origin() const { return definition_.get(); }

 private:
  struct Definition {
    Build build;
    Lifespan lifespan;
  };
  std::shared_ptr<const Definition> definition_;
};

template <class T>
class Provider;
template <class T>
class StateProvider;
template <class N, class T>
class StateNotifierProvider;
template <class N>
class ChangeNotifierProvider;
template <class T>
class FutureProvider;
template <class T>
class StreamProvider;

template <class T, class Arg>
using ProviderFamily = Family<Provider<T>, Arg>;
template <class T, class Arg>
using StateProviderFamily = Family<StateProvider<T>, Arg>;
template <class N, class Arg>
using StateNotifierProviderFamily = Family<StateNotifierProvider<N, typename N::State>, Arg>;
template <class N, class Arg>
using ChangeNotifierProviderFamily = Family<ChangeNotifierProvider<N>, Arg>;
template <class T, class Arg>
using FutureProviderFamily = Family<FutureProvider<T>, Arg>;
template <class T, class Arg>
using StreamProviderFamily = Family<StreamProvider<T>, Arg>;

}  // namespace fw
