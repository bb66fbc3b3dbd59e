#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

namespace fw {

namespace detail {
template <class A>
concept Hashable = requires(const A& a) {
  { std::hash<A>{}(a) } -> std::convertible_to<std::size_t>;
};
}  // namespace detail

// The argument of one member of a family, compared by value. A key type needs ==; with a
// std::hash as well, lookups stay fast in large families (without one, every member of a
// family shares one hash bucket and is told apart by == alone).
class FamilyArg {
 public:
  virtual ~FamilyArg() = default;
  virtual bool equals(const FamilyArg& other) const = 0;
  virtual std::size_t hash() const = 0;
};

template <class A>
class FamilyArgOf final : public FamilyArg {
 public:
  explicit FamilyArgOf(A value) : value_(std::move(value)) {}
  const A& value() const { return value_; }

  bool equals(const FamilyArg& other) const override {
    const auto* same = dynamic_cast<const FamilyArgOf*>(&other);
    return same && same->value_ == value_;
  }
  std::size_t hash() const override {
    if constexpr (detail::Hashable<A>) {
      return std::hash<A>{}(value_);
    } else {
      return 0;
    }
  }

 private:
  A value_;
};

// Mixes the hashes of a struct key's members, for the key's own std::hash.
template <class... Ts>
std::size_t hashValues(const Ts&... values) {
  std::size_t seed = 0;
  ((seed ^= std::hash<Ts>{}(values) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
  return seed;
}

}  // namespace fw
