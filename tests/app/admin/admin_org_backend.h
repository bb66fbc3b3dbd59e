#pragma once

#include <support/loopback_server.h>

#include <string>

#include "admin_screen_rig.h"

namespace admintest {

// Everything an administrator of "o1" holds, so every administration screen opens.
inline app::OrgMembership administrator() {
  return member({"users.manage", "users.read", "users.requests.review", "roles.read", "roles.manage"}, {"admin"});
}

// The backend of a small organisation "o1" with its administrator Léa signed in: three
// members (Sam "u2" a driver), the assignable roles driver ("1"), planner ("2") and
// dispatcher ("3"), two pending access requests (Nora "r1", Karim "r2"), one pending
// invitation; every change is accepted.
inline void scriptOrganisation(testsupport::LoopbackServer& server) {
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user":{"id":"u1","email":"lea@x.dz","firstName":"Léa"},
    "memberships":[{"orgId":"o1","roles":["admin"],"permissions":["users.manage","users.read",
    "users.requests.review","roles.read","roles.manage"]}]})"));
  server.on("GET", "/api/v1/users", LoopbackReply::json(200, R"({"users":[
    {"id":"u2","email":"sam@x.dz","firstName":"Sam","lastName":"Haddad","phone":"+213 555 10 20 30",
     "lastLoginAt":"2026-03-02T07:45:00Z","memberships":[{"orgId":"o1","roles":["driver"]}]},
    {"id":"u3","email":"amina@x.dz","firstName":"Amina","lastName":"Belkacem",
     "memberships":[{"orgId":"o1","roles":["planner","dispatcher"]}]},
    {"id":"u4","email":"yacine@x.dz","memberships":[{"orgId":"o1","roles":["dispatcher"],"status":"suspended"}]}]})"));
  const std::string roles = R"({"roles":[
    {"id":"1","code":"driver","nameEn":"Driver","nameFr":"Chauffeur","nameAr":"سائق","memberCount":1},
    {"id":"2","code":"planner","nameEn":"Planner","nameFr":"Planificateur","nameAr":"مخطط","memberCount":1},
    {"id":"3","code":"dispatcher","nameEn":"Dispatcher","nameFr":"Répartiteur","nameAr":"موزع","memberCount":2}]})";
  server.on("GET", "/api/v1/roles/assignable", LoopbackReply::json(200, roles));
  server.on("GET", "/api/v1/roles", LoopbackReply::json(200, roles));
  server.on("GET", "/api/v1/admin/access-requests", [](const RecordedRequest& r) {
    if (r.queryValue("status").value_or("pending") != "pending")
      return LoopbackReply::json(200, R"({"pendingCount":2,"requests":[]})");
    return LoopbackReply::json(200, R"({"pendingCount":2,"requests":[
      {"id":"r1","email":"nora@x.dz","displayName":"Nora Saadi","note":"New driver at the Oran depot",
       "createdAt":"2026-03-01T09:15:00Z"},
      {"id":"r2","email":"karim@x.dz","displayName":"Karim Ait","createdAt":"2026-03-02T16:40:00Z"}]})");
  });
  server.on("GET", "/api/v1/invitations", LoopbackReply::json(200, R"({"invitations":[
    {"id":"i1","email":"ana@x.dz","roleCode":"driver","expiresAt":"2026-04-01T08:30:00Z"}]})"));
  server.on("POST", "/api/v1/invitations", LoopbackReply::json(201, R"({"invitation":{"id":"i9"}})"));
  server.on("*", "/api/v1/*", LoopbackReply::json(200, R"({"userId":"u-new"})"));
}

}  // namespace admintest
