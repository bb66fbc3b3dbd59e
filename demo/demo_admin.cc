/*
 * Answers the administration screens' requests for roles, permissions, members and invitations
 * with fixed demonstration data. The tables are built once and never change; each request turns
 * them into JSON afresh, so the handlers share no changing state. Role codes tie the tables
 * together: a member names its role by code, and the member count of a role is worked out from
 * that. Only GET requests are registered, so nothing here can be edited.
 */
#include "demo_admin.h"

#include <set>
#include <string>
#include <vector>

#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The label order in these tables is French, English, Arabic. The fields are plain pointers to
// string literals, so they need no owner.
struct Permission {
  const char* code;
  const char* fr;
  const char* en;
  const char* ar;
};

struct Group {
  const char* resource;
  const char* fr;
  const char* en;
  const char* ar;
  std::vector<Permission> permissions;
};

// The codes listed here are the ones the roles below refer to. Nothing checks the match, so a code
// renamed here must be renamed in roles() too.
const std::vector<Group>& groups() {
  static const std::vector<Group> table{
      {"vehicles",
       "Véhicules",
       "Vehicles",
       "المركبات",
       {{"vehicles.read", "Voir la flotte", "See the fleet", "عرض الأسطول"},
        {"vehicles.manage", "Gérer les véhicules", "Manage vehicles", "إدارة المركبات"}}},
      {"concrete",
       "Béton",
       "Concrete",
       "الخرسانة",
       {{"concrete.orders.read", "Voir les commandes", "See the orders", "عرض الطلبيات"},
        {"concrete.orders.manage", "Planifier les commandes", "Plan the orders", "تخطيط الطلبيات"}}},
      {"purchasing",
       "Achats",
       "Purchasing",
       "المشتريات",
       {{"purchasing.request", "Demander un achat", "Ask to buy", "طلب شراء"},
        {"purchasing.approve", "Approuver les demandes", "Approve requests", "الموافقة على الطلبات"}}},
      {"users",
       "Utilisateurs",
       "Users",
       "المستخدمون",
       {{"users.manage", "Gérer les utilisateurs", "Manage users", "إدارة المستخدمين"}}},
  };
  return table;
}

// The code, not the id, is what members and invitations refer to; the id is just passed on in the
// answer.
struct Role {
  const char* id;
  const char* code;
  const char* fr;
  const char* en;
  const char* ar;
  bool system;
  std::vector<const char*> permissions;
};

const std::vector<Role>& roles() {
  static const std::vector<Role> table{
      {"role-admin",
       "admin",
       "Administrateur",
       "Administrator",
       "مسؤول",
       true,
       {"vehicles.read", "vehicles.manage", "concrete.orders.read", "concrete.orders.manage", "purchasing.request",
        "purchasing.approve", "users.manage"}},
      {"role-manager",
       "manager",
       "Gestionnaire de flotte",
       "Fleet manager",
       "مدير الأسطول",
       true,
       {"vehicles.read", "vehicles.manage", "concrete.orders.read", "purchasing.request"}},
      {"role-dispatcher",
       "dispatcher",
       "Planificateur béton",
       "Concrete dispatcher",
       "مخطط الخرسانة",
       false,
       {"vehicles.read", "concrete.orders.read", "concrete.orders.manage"}},
      {"role-driver", "driver", "Chauffeur", "Driver", "سائق", true, {"vehicles.read"}},
  };
  return table;
}

// The role field holds a role's code, such as "driver", and not its id, "role-driver". A code that
// no role has would leave the member out of every memberCount.
struct Member {
  const char* id;
  const char* email;
  const char* first;
  const char* last;
  const char* role;
  const char* lastLogin;
};

const std::vector<Member>& members() {
  static const std::vector<Member> table{
      {"u-admin", "admin@demo.test", "Nadia", "Benali", "admin", "2027-01-03T07:45:00Z"},
      {"u-demo", "dispatch@demo.test", "Samir", "Haddad", "manager", "2027-01-03T07:30:00Z"},
      {"u-yacine", "yacine@demo.test", "Yacine", "Mansouri", "dispatcher", "2027-01-02T16:10:00Z"},
      {"u-d1", "driver1@demo.test", "Driver", "1", "driver", "2027-01-03T06:55:00Z"},
  };
  return table;
}

// With assignableOnly the admin role is left out, so four roles become three. memberCount is
// counted from members() on each call; with the present table each role has one holder.
Json roleRows(bool assignableOnly) {
  Json rows = Json::array();
  for (const Role& role : roles()) {
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text. The count below does the same.
    if (assignableOnly && std::string(role.code) == "admin") continue;
    int holders = 0;
    for (const Member& member : members()) holders += std::string(member.role) == role.code ? 1 : 0;
    rows.push_back({{"id", role.id},
                    {"code", role.code},
                    {"nameFr", role.fr},
                    {"nameEn", role.en},
                    {"nameAr", role.ar},
                    {"isSystem", role.system},
                    {"isActive", true},
                    {"permissions", role.permissions},
                    {"memberCount", holders}});
  }
  return rows;
}

// Keeps the order of the table for the groups and for the permissions inside each group.
Json permissionGroups() {
  Json rows = Json::array();
  for (const Group& group : groups()) {
    Json permissions = Json::array();
    for (const Permission& p : group.permissions)
      permissions.push_back({{"code", p.code}, {"labelFr", p.fr}, {"labelEn", p.en}, {"labelAr", p.ar}});
    rows.push_back({{"resource", group.resource},
                    {"labelFr", group.fr},
                    {"labelEn", group.en},
                    {"labelAr", group.ar},
                    {"permissions", permissions}});
  }
  return rows;
}

// Each member gets one membership, in the demonstration's organisation, and its role code appears
// twice there: as legacyRole and as the single entry of roles. The explicit Json::array calls keep
// these one-element lists arrays.
Json memberRows() {
  Json rows = Json::array();
  for (const Member& member : members())
    rows.push_back({{"id", member.id},
                    {"email", member.email},
                    {"accountStatus", "active"},
                    {"firstName", member.first},
                    {"lastName", member.last},
                    {"lastLoginAt", member.lastLogin},
                    {"memberships", Json::array({{{"orgId", kOrg},
                                                  {"legacyRole", member.role},
                                                  {"status", "active"},
                                                  {"roles", Json::array({member.role})}}})}});
  return rows;
}

// The roleCode has to be one of the codes in roles(), here "dispatcher", for the invitation to
// point at a listed role.
Json invitationRows() {
  return Json::array({{{"id", "inv-1"},
                       {"email", "amel.kaci@demo.test"},
                       {"roleCode", "dispatcher"},
                       {"status", "pending"},
                       {"expiresAt", "2027-01-10T09:00:00Z"}}});
}

}  // namespace

// The handlers capture nothing, so they stay valid after this call returns. Each list is wrapped
// in an object under its own key, such as "roles" or "groups".
void addAdmin(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/roles", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"roles", roleRows(false)}}.dump());
  });
  // The same rows as /roles but without the admin role, under the same "roles" key.
  server.on("GET", api + "/roles/assignable", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"roles", roleRows(true)}}.dump());
  });
  server.on("GET", api + "/permissions", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"groups", permissionGroups()}}.dump());
  });
  server.on("GET", api + "/users", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"users", memberRows()}}.dump());
  });
  server.on("GET", api + "/invitations", [](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"invitations", invitationRows()}}.dump());
  });
}

}  // namespace demo
