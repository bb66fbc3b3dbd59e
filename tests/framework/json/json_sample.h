#pragma once

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace json_test {

// One document holding every kind of value under a telling key.
inline const fw::Json& sample() {
  static const fw::Json doc = fw::Json::parse(R"({
    "text": "Blida", "emptyText": "", "int": 42, "negInt": -3, "real": 2019.0, "fraction": 7.9,
    "negFraction": -7.9, "bigReal": 1e30, "yes": true, "no": false, "nothing": null,
    "numericText": "12", "list": [1, 2], "object": {"a": 1}, "unsigned": 18446744073709551615
  })");
  return doc;
}

}  // namespace json_test
