#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// A text cut for natural ordering: lower-cased, in maximal runs that are all ASCII digits
// or free of them. Built once per text where many comparisons follow (a sort).
class NaturalKey {
 public:
  explicit NaturalKey(std::string_view text);

  // Run by run: two digit runs as non-negative integers of any length (leading zeros do
  // not count); any other pair trimmed of white space and compared by UTF-16 code units;
  // the first difference decides, else the key with fewer runs comes first.
  static int compare(const NaturalKey& a, const NaturalKey& b);

 private:
  struct Run {
    bool digits = false;
    std::u16string text;  // digits as they are; other runs trimmed of white space
  };
  std::vector<Run> runs_;
};

// NaturalKey::compare of the two texts: negative, zero or positive.
int compareNatural(std::string_view a, std::string_view b);

}  // namespace app
