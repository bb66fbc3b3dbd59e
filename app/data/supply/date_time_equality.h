#pragma once

#include <glibmm/datetime.h>

// glibmm gives its date-times no ==, so records holding one could not compare by value,
// and a load holding a list of them would count as changed on every answer. Two
// date-times are equal here when they name the same instant with the same UTC offset.
// Declared in the type's own namespace so that the records' defaulted == finds it.
namespace Glib {

inline bool operator==(const DateTime& a, const DateTime& b) {
  return a.compare(b) == 0 && a.get_utc_offset() == b.get_utc_offset();
}

}  // namespace Glib
