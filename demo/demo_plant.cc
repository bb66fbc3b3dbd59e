#include "demo_plant.h"

#include <algorithm>
#include <cctype>

namespace demo {

std::string isoAt(std::time_t at) {
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&at));
  return text;
}

std::string isoNow() { return isoAt(std::time(nullptr)); }

std::string todayAtUtc(int hour, int minute) {
  return localToday() + "T" + (hour < 10 ? "0" : "") + std::to_string(hour) + ":" + (minute < 10 ? "0" : "") +
         std::to_string(minute) + ":00Z";
}

LoopbackReply refusal(int status, const std::string& error, Json more) {
  more["error"] = error;
  return LoopbackReply::json(status, more.dump());
}

LoopbackReply unknown(const RecordedRequest&) { return LoopbackReply::notMine(); }

double numberOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

std::string textOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace demo
