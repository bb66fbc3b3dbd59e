#include "data/sites/construction_site.h"

#include <array>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_members.h"
#include "json/json_numbers.h"
#include "json/json_text.h"

namespace app {

const ConstructionSitePage ConstructionSitePage::empty{};

namespace {

// The members that a site reads.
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

// The slot of a member's key, or kSlots for a member that a site does not read: the key's
// length picks the names to compare it with, most keys of a row differing from all of
// them in length alone.
template <Slot... candidates>
constexpr Slot among(std::string_view key) {
  Slot found = kSlots;
  (void)((kSlotNames[candidates] == key && (found = candidates, true)) || ...);
  return found;
}

constexpr Slot slotOf(std::string_view key) {
  switch (key.size()) {
    case 2:
      return among<sId>(key);
    case 4:
      return among<sName>(key);
    case 5:
      return among<sNotes>(key);
    case 6:
      return among<sStatus, sCount>(key);
    case 7:
      return among<sAddress, sVersion>(key);
    case 8:
      return among<sCustomer, sLatitude, sVolume>(key);
    case 9:
      return among<sReference, sLongitude>(key);
    case 10:
      return among<sCustomerId, sGeofence>(key);
    case 11:
      return among<sContactName>(key);
    case 12:
      return among<sCustomerName, sContactPhone>(key);
    case 14:
      return among<sOrganizationId>(key);
    case 17:
      return among<sRequestedVolume>(key);
    default:
      return kSlots;
  }
}

// Every name finds its own slot.
constexpr bool slotsFound() {
  for (unsigned slot = 0; slot < kSlots; ++slot)
    if (slotOf(kSlotNames[slot]) != slot) return false;
  return true;
}
static_assert(slotsFound());

// The members of a row that a site reads, each as the JSON reader gives it: a string
// apart, so that it is moved out rather than copied; any other value as it is. Each
// reader below reads the member as the fw::json reader of its name reads it from the
// object, and each member is read once: a string is moved out.
class SiteMembers {
 public:
  SiteMembers() = default;

  // The members of a parsed row, copied.
  explicit SiteMembers(const fw::Json& object) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
      const Slot slot = slotOf(it.key());
      if (slot == kSlots) continue;
      if (it->is_string())
        setString(slot, it->get_ref<const std::string&>());
      else
        setValue(slot, *it);
    }
  }

  bool has(Slot slot) const { return members_[slot].kind != Kind::Absent; }

  // A later member of the same key replaces an earlier one, as in a parsed object.
  void setString(Slot slot, std::string string) {
    Member& member = members_[slot];
    member.kind = Kind::String;
    member.string = std::move(string);
    member.value.reset();
  }
  fw::Json& setValue(Slot slot, fw::Json value) {
    Member& member = members_[slot];
    member.kind = Kind::Value;
    member.string.clear();
    return member.value.emplace(std::move(value));
  }

  std::string text(Slot slot, std::string fallback = {}) {
    Member& member = members_[slot];
    if (member.kind == Kind::String) return std::move(member.string);
    const fw::Json* value = present(slot);
    return value ? fw::textOf(*value) : std::move(fallback);
  }
  std::optional<std::string> optionalString(Slot slot) {
    Member& member = members_[slot];
    if (member.kind != Kind::String) return std::nullopt;
    return std::move(member.string);
  }
  std::optional<double> optionalNumber(Slot slot) const {
    const fw::Json* value = present(slot);
    return value && value->is_number() ? fw::json::realOf(value) : std::nullopt;
  }
  std::optional<std::int64_t> optionalTruncatedNumber(Slot slot) const {
    const fw::Json* value = present(slot);
    return value && value->is_number() ? fw::json::truncatedIntegerOf(value) : std::nullopt;
  }
  // fw::json::optionalNonEmptyText, told only whether there is one.
  bool hasNonEmptyText(Slot slot) const {
    const Member& member = members_[slot];
    if (member.kind == Kind::String) return !member.string.empty();
    const fw::Json* value = present(slot);
    return value && !fw::textOf(*value).empty();
  }
  // "customer"."name", a string.
  std::optional<std::string> customerName() const {
    const fw::Json* customer = present(sCustomer);
    if (!customer || !customer->is_object()) return std::nullopt;
    return fw::json::optionalString(*customer, "name");
  }
  // "_count"."missions", as site_json::countOf reads it.
  std::int64_t missionCount() const {
    const fw::Json* count = present(sCount);
    return count ? fw::json::truncatedNumber(*count, "missions") : 0;
  }

 private:
  enum class Kind : unsigned char { Absent, String, Value };
  struct Member {
    Kind kind = Kind::Absent;
    std::string string;  // Kind::String
    // Kind::Value: null, a truth value, a number, an object or an array. Held only then, so
    // that the members a row lacks cost no value to make and destroy.
    std::optional<fw::Json> value;
  };

  // A member that is not a string, present and not null.
  const fw::Json* present(Slot slot) const {
    const Member& member = members_[slot];
    return member.kind == Kind::Value && !member.value->is_null() ? &*member.value : nullptr;
  }

  std::array<Member, kSlots> members_;
};

ConstructionSite siteOf(SiteMembers& members) {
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

// Takes the events of nlohmann's SAX parser over a row's text and keeps, in `members`,
// the row's members that a site reads, with the values the parser decoded: nothing else
// is built. A nested value of such a member is built as the parser builds a document
// (a repeated key replacing the earlier value); the other members' nested values are
// passed over, counting how deep they go. Members are kept only when the text is an
// object: keys come only from objects, and only those one level deep are the row's.
class SiteRowReader {
 public:
  using string_t = fw::Json::string_t;

  explicit SiteRowReader(SiteMembers& members) : members_(members) {}

  bool null() { return value(nullptr); }
  bool boolean(bool value) { return this->value(value); }
  bool number_integer(fw::Json::number_integer_t value) { return this->value(value); }
  bool number_unsigned(fw::Json::number_unsigned_t value) { return this->value(value); }
  bool number_float(fw::Json::number_float_t value, const string_t& /*token*/) { return this->value(value); }
  // The parser lets its handler move the strings it gives.
  bool string(string_t& value) {
    if (rowMember()) {
      members_.setString(slot_, std::move(value));
      return true;
    }
    return this->value(std::move(value));
  }
  bool binary(fw::Json::binary_t& value) { return this->value(std::move(value)); }

  bool start_object(std::size_t /*size*/) { return open(fw::Json::value_t::object); }
  bool end_object() { return close(); }
  bool start_array(std::size_t /*size*/) { return open(fw::Json::value_t::array); }
  bool end_array() { return close(); }

  bool key(string_t& key) {
    if (!built_.empty())
      element_ = &(*built_.back())[std::move(key)];
    else if (depth_ == 1)
      slot_ = slotOf(key);
    return true;
  }

  bool parse_error(std::size_t /*at*/, const std::string& /*token*/, const nlohmann::detail::exception& /*error*/) {
    return false;
  }

 private:
  // The value that comes is that of a row's member that a site reads.
  bool rowMember() const { return depth_ == 1 && slot_ != kSlots && built_.empty(); }

  // Where a value goes in the nested value being built.
  fw::Json* add(fw::Json&& value) {
    fw::Json& container = *built_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *element_ = std::move(value);
    return element_;
  }

  template <class Value>
  bool value(Value&& value) {
    if (!built_.empty())
      add(fw::Json(std::forward<Value>(value)));
    else if (rowMember())
      members_.setValue(slot_, fw::Json(std::forward<Value>(value)));
    return true;
  }

  bool open(fw::Json::value_t type) {
    if (!built_.empty())
      built_.push_back(add(fw::Json(type)));
    else if (rowMember())
      built_.push_back(&members_.setValue(slot_, fw::Json(type)));
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (!built_.empty()) built_.pop_back();
    return true;
  }

  SiteMembers& members_;
  int depth_ = 0;
  Slot slot_ = kSlots;              // the row's member whose value comes next
  std::vector<fw::Json*> built_;    // the open containers of the nested value being built
  fw::Json* element_ = nullptr;     // where the value of the last key in them goes
};

}  // namespace

ConstructionSite ConstructionSite::fromJson(const fw::Json& object) {
  SiteMembers members(object);
  return siteOf(members);
}

ConstructionSite ConstructionSite::fromRowText(std::string_view text, bool* ownCount) {
  SiteMembers members;
  SiteRowReader reader(members);
  // Text that is not JSON reads as an empty object, as RowTables::decodeRow reads it.
  if (!fw::Json::sax_parse(text, &reader)) members = SiteMembers();
  if (ownCount) *ownCount = members.has(sCount);
  return siteOf(members);
}

}  // namespace app
