#pragma once

#include <concepts>

namespace fw {

// Whether a new value is the same as the old one. Types with == compare by value; a type
// without it counts as changed every time, so that nothing is ever silently skipped.
template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (std::equality_comparable<T>) {
    return a == b;
  } else {
    return false;
  }
}

}  // namespace fw
