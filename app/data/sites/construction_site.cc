#include "data/sites/construction_site.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "data/local/row_members.h"
#include "data/local/row_tables.h"
#include "data/sites/site_json.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

const ConstructionSitePage ConstructionSitePage::empty{};

namespace {

// The members that a site reads, by their place in `kSlotNames`.
enum Slot : unsigned {
  sId,
  sOrganizationId,
  sName,
  sCustomerId,
  sCustomerName,
  sCustomer,
  sRequestedVolume,
  sVolume,
  sReference,
  sAddress,
  sLatitude,
  sLongitude,
  sContactName,
  sContactPhone,
  sStatus,
  sNotes,
  sGeofence,
  sCount,
  sVersion,
  kSlots
};

constexpr std::array<std::string_view, kSlots> kSlotNames = {
    "id",       "organizationId", "name",       "customerId",  "customerName", "customer",    "requestedVolumeM3",
    "volumeM3", "reference",      "address",    "latitude",    "longitude",    "contactName", "contactPhone",
    "status",   "notes",          "geofenceId", "_count",      "version"};

// Compared by length first: most keys differ from most names in length alone.
std::optional<Slot> slotOf(std::string_view key) {
  for (unsigned slot = 0; slot < kSlots; ++slot)
    if (kSlotNames[slot].size() == key.size() && kSlotNames[slot] == key) return static_cast<Slot>(slot);
  return std::nullopt;
}

// The rules of reading a site, over either source of members below.
template <class Members>
ConstructionSite siteOf(Members& members) {
  ConstructionSite site;
  site.id = members.text(sId);
  site.organizationId = members.text(sOrganizationId);
  site.name = members.text(sName);
  site.customerId = members.optionalString(sCustomerId);
  if (site.customerId && site.customerId->empty()) site.customerId.reset();
  site.customerName = members.optionalString(sCustomerName);
  if (!site.customerName) site.customerName = members.customerName();
  site.requestedVolumeM3 = members.optionalNumber(sRequestedVolume);
  if (!site.requestedVolumeM3) site.requestedVolumeM3 = members.optionalNumber(sVolume);
  site.reference = members.optionalString(sReference);
  site.address = members.optionalString(sAddress);
  site.latitude = members.optionalNumber(sLatitude);
  site.longitude = members.optionalNumber(sLongitude);
  site.contactName = members.optionalString(sContactName);
  site.contactPhone = members.optionalString(sContactPhone);
  site.status = members.text(sStatus, "active");
  site.notes = members.optionalString(sNotes);
  site.hasGeofence = members.hasNonEmptyText(sGeofence);
  site.missionCount = members.missionCount();
  site.version = members.optionalTruncatedNumber(sVersion);
  return site;
}

// The members of a parsed row. Which of them the row has is found in one pass over its
// keys: looking for a member that a row lacks compares it with every key, and a row
// lacks most of these.
class JsonMembers {
 public:
  explicit JsonMembers(const fw::Json& object) : object_(object) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it)
      if (const std::optional<Slot> slot = slotOf(it.key())) present_ |= 1u << *slot;
  }

  bool has(Slot slot) const { return present_ & (1u << slot); }

  std::string text(Slot slot, std::string fallback = {}) const {
    return has(slot) ? fw::json::text(object_, kSlotNames[slot], std::move(fallback)) : fallback;
  }
  std::optional<std::string> optionalString(Slot slot) const {
    return has(slot) ? fw::json::optionalString(object_, kSlotNames[slot]) : std::nullopt;
  }
  std::optional<double> optionalNumber(Slot slot) const {
    return has(slot) ? fw::json::optionalNumber(object_, kSlotNames[slot]) : std::nullopt;
  }
  std::optional<std::int64_t> optionalTruncatedNumber(Slot slot) const {
    return has(slot) ? fw::json::optionalTruncatedNumber(object_, kSlotNames[slot]) : std::nullopt;
  }
  bool hasNonEmptyText(Slot slot) const {
    return has(slot) && fw::json::optionalNonEmptyText(object_, kSlotNames[slot]).has_value();
  }
  // "customer"."name", a text.
  std::optional<std::string> customerName() const {
    if (!has(sCustomer)) return std::nullopt;
    const fw::Json* customer = fw::json::member(object_, "customer");
    if (!customer || !customer->is_object()) return std::nullopt;
    return fw::json::optionalString(*customer, "name");
  }
  // "_count"."missions"
  std::int64_t missionCount() const { return has(sCount) ? site_json::countOf(object_, "missions") : 0; }

 private:
  const fw::Json& object_;
  unsigned present_ = 0;
};

// 2^63, the first value past the int64 range; -2^63 itself is in range.
constexpr double kTwoTo63 = 9223372036854775808.0;

// The members of a row's text, where they lie, read as JsonMembers reads the text
// parsed. A member whose plain reading could differ from the full reader's (a name that
// is a number, a number out of range) marks the row `hard`, and the row is then parsed
// whole.
class TextMembers {
 public:
  // False for a repeated member: which one counts is the full reader's rule.
  bool put(const RowMember& member) {
    const std::optional<Slot> slot = slotOf(member.key);
    if (!slot) return true;
    const unsigned bit = 1u << *slot;
    if (seen_ & bit) return false;
    seen_ |= bit;
    members_[*slot] = member;
    return true;
  }

  bool has(Slot slot) const { return seen_ & (1u << slot); }
  bool hard() const { return hard_; }

  // fw::json::text: a text as it is; the text forms of other values are left to the full reader.
  std::string text(Slot slot, std::string fallback = {}) {
    const RowMember* member = present(slot);
    if (!member) return fallback;
    if (member->kind != RowMember::Kind::String) {
      hard_ = true;
      return {};
    }
    return decoded(*member);
  }

  // fw::json::optionalString: texts only.
  std::optional<std::string> optionalString(Slot slot) {
    const RowMember* member = present(slot);
    if (!member || member->kind != RowMember::Kind::String) return std::nullopt;
    return decoded(*member);
  }

  // fw::json::optionalNumber: numbers only, an integer as the real nearest to it.
  std::optional<double> optionalNumber(Slot slot) {
    const RowMember* member = present(slot);
    if (!member) return std::nullopt;
    if (member->kind == RowMember::Kind::Integer) {
      const std::optional<std::int64_t> whole = parsedNumber<std::int64_t>(member->value);
      return whole ? std::optional<double>(static_cast<double>(*whole)) : std::nullopt;
    }
    if (member->kind == RowMember::Kind::Real) return parsedNumber<double>(member->value);
    return std::nullopt;
  }

  // fw::json::optionalTruncatedNumber: an integer as it is, a real truncated when in range.
  std::optional<std::int64_t> optionalTruncatedNumber(Slot slot) {
    const RowMember* member = present(slot);
    if (!member) return std::nullopt;
    if (member->kind == RowMember::Kind::Integer) return parsedNumber<std::int64_t>(member->value);
    if (member->kind != RowMember::Kind::Real) return std::nullopt;
    const std::optional<double> real = parsedNumber<double>(member->value);
    if (!real) return std::nullopt;
    const double whole = std::trunc(*real);
    if (!std::isfinite(whole) || whole < -kTwoTo63 || whole >= kTwoTo63) return std::nullopt;
    return static_cast<std::int64_t>(whole);
  }

  // Any value but null and the empty text has a non-empty text form.
  bool hasNonEmptyText(Slot slot) const {
    const RowMember* member = present(slot);
    return member && (member->kind != RowMember::Kind::String || !member->value.empty());
  }

  // The nested objects are few and small: they are parsed, then read as JsonMembers reads them.
  std::optional<std::string> customerName() const {
    const RowMember* customer = present(sCustomer);
    if (!customer || customer->kind != RowMember::Kind::Object) return std::nullopt;
    return fw::json::optionalString(nested(*customer), "name");
  }
  std::int64_t missionCount() const {
    if (!has(sCount) || members_[sCount].kind != RowMember::Kind::Object) return 0;
    return fw::json::truncatedNumber(nested(members_[sCount]), "missions");
  }

 private:
  // Present and not null, as fw::json::member finds a member.
  const RowMember* present(Slot slot) const {
    return has(slot) && members_[slot].kind != RowMember::Kind::Null ? &members_[slot] : nullptr;
  }

  static fw::Json nested(const RowMember& member) { return fw::Json::parse(member.value, nullptr, false); }

  std::string decoded(const RowMember& member) {
    if (!member.escaped) return std::string(member.value);
    fw::Json parsed = fw::Json::parse(member.quoted(), nullptr, false);
    if (!parsed.is_string()) {
      hard_ = true;
      return {};
    }
    return std::move(parsed.get_ref<std::string&>());
  }

  template <class T>
  std::optional<T> parsedNumber(std::string_view token) {
    T value{};
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
      hard_ = true;
      return std::nullopt;
    }
    return value;
  }

  std::array<RowMember, kSlots> members_{};
  unsigned seen_ = 0;
  bool hard_ = false;
};

}  // namespace

ConstructionSite ConstructionSite::fromJson(const fw::Json& object) {
  JsonMembers members(object);
  return siteOf(members);
}

ConstructionSite ConstructionSite::fromRowText(std::string_view text, bool* ownCount) {
  TextMembers members;
  if (forEachRowMember(text, [&members](const RowMember& member) { return members.put(member); })) {
    ConstructionSite site = siteOf(members);
    if (!members.hard()) {
      if (ownCount) *ownCount = members.has(sCount);
      return site;
    }
  }
  const fw::Json object = RowTables::decodeRow(text);
  if (ownCount) *ownCount = fw::json::anyMember(object, "_count") != nullptr;
  return fromJson(object);
}

}  // namespace app
