// The concrete service's own rules against a recording repository and a loopback
// server, the planning rights and trip capabilities as tables of permission sets, and the
// providers over a real offline store with the local-first repository.
#include <gtest/gtest.h>

#include <state/state_provider.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/concrete/data/dio_concrete_repository.h"
#include "data/concrete/data/local_concrete_repository.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"
#include "data/orgs/org_providers.h"
#include "json/json.h"

using namespace shared_data;

namespace {

// Writes down each call with its arguments in the order received, and answers defaults.
class RecordingRepository : public app::ConcreteRepository {
 public:
  // Tests compare this whole list, so an unexpected extra call fails as surely as a missing or
  // changed one. It is only appended to, so a test that needs a fresh list makes a new repository.
  std::vector<std::string> calls;

  // The overrides below are plain functions that build the text and return this coroutine's task,
  // so their arguments are already written out by the time it starts. The text is taken by value
  // because the coroutine keeps its own copy in its frame, where a reference could outlive the
  // caller's string. T must be default-constructible, since T() is the answer.
  template <class T>
  fw::Task<T> note(std::string call) {
    calls.push_back(std::move(call));
    co_return T();
  }
  // A present text is put in quotes, so an empty one is written as "" and one that happens to say
  // none is not mistaken for an absent value.
  static std::string opt(const std::optional<std::string>& v) { return v ? "\"" + *v + "\"" : "none"; }
  static std::string opt(const std::optional<double>& v) { return v ? fw::Json(*v).dump() : "none"; }
  // Times are written in UTC, so two values for the same instant give the same text whatever their
  // zones: 08:00 at +01:00 is written as 07:00.
  static std::string opt(const std::optional<Glib::DateTime>& v) {
    return v ? std::string(v->to_utc().format_iso8601()) : "none";
  }

  // Only the organisation and the date are written down. A test about the status or customer
  // filter has to add them to this text first.
  fw::Task<app::PlanDay> day(app::PlanDayRequest r, fw::Cancellable) override {
    return note<app::PlanDay>("day " + opt(r.orgId) + " " + r.date);
  }
  fw::Task<app::PlanOrderDetail> order(std::string id, fw::Cancellable) override {
    return note<app::PlanOrderDetail>("order " + id);
  }
  // Drafts are written as the JSON they produce, so the record shows the keys that toJson gives
  // and not the fields of the struct.
  fw::Task<app::ConcreteOrder> createOrder(app::OrderDraft d, fw::Cancellable) override {
    return note<app::ConcreteOrder>("createOrder " + d.toJson().dump());
  }
  fw::Task<app::ConcreteOrder> updateOrder(std::string id, fw::Json c, fw::Cancellable) override {
    return note<app::ConcreteOrder>("updateOrder " + id + " " + c.dump());
  }
  fw::Task<app::ConcreteOrder> cancelOrder(std::string id, std::optional<std::string> reason,
                                           fw::Cancellable) override {
    return note<app::ConcreteOrder>("cancelOrder " + id + " " + opt(reason));
  }
  fw::Task<app::ConcreteOrder> duplicateOrder(std::string id, std::string date, fw::Cancellable) override {
    return note<app::ConcreteOrder>("duplicateOrder " + id + " " + date);
  }
  // The four optional values carry labels, because several of them can be none at once and would
  // be hard to tell apart by position.
  fw::Task<app::ConcreteOrder> approveOrder(std::string id, app::OrderApproval a, fw::Cancellable) override {
    return note<app::ConcreteOrder>("approveOrder " + id + " date=" + opt(a.confirmedDate) +
                                    " start=" + opt(a.confirmedWindowStart) + " end=" + opt(a.confirmedWindowEnd) +
                                    " note=" + opt(a.note));
  }
  fw::Task<app::TripWriteResult> addTrip(std::string id, app::TripDraft d, fw::Cancellable) override {
    return note<app::TripWriteResult>("addTrip " + id + " " + d.toJson().dump());
  }
  // C++ treats override as a keyword only after the parameter list, so it can also be the name of
  // a parameter, as it is here and in confirmTrip. It is written down only when given, while a
  // missing vehicle or driver text is written as none.
  fw::Task<app::TripWriteResult> assignTrip(std::string id, std::optional<std::string> v, std::optional<std::string> d,
                                            std::string reason, std::optional<std::string> override,
                                            fw::Cancellable) override {
    return note<app::TripWriteResult>("assignTrip " + id + " " + opt(v) + " " + opt(d) + " " + reason +
                                      (override ? " override=" + *override : ""));
  }
  fw::Task<app::TripWriteResult> moveTrip(std::string id, std::string to, std::optional<std::string> notes,
                                          fw::Cancellable) override {
    return note<app::TripWriteResult>("moveTrip " + id + " " + to + " notes=" + opt(notes));
  }
  // A volume of none and a volume of 0 are written differently, so a missing amount cannot pass
  // for an empty delivery.
  fw::Task<app::TripWriteResult> confirmTrip(std::string id, std::optional<double> volume,
                                             std::optional<std::string> notes, std::optional<std::string> override,
                                             fw::Cancellable) override {
    return note<app::TripWriteResult>("confirmTrip " + id + " volume=" + opt(volume) + " notes=" + opt(notes) +
                                      (override ? " override=" + *override : ""));
  }
  fw::Task<app::TripWriteResult> cancelTrip(std::string id, std::string reason, fw::Cancellable) override {
    return note<app::TripWriteResult>("cancelTrip " + id + " " + reason);
  }
  fw::Task<app::TripWriteResult> correctTrip(std::string id, std::string reason, double volume,
                                             fw::Cancellable) override {
    return note<app::TripWriteResult>("correctTrip " + id + " " + reason + " " + fw::Json(volume).dump());
  }
  fw::Task<app::TripWriteResult> cancelDeliveredTrip(std::string id, std::string reason, std::vector<std::string> media,
                                                     fw::Cancellable) override {
    return note<app::TripWriteResult>("cancelDeliveredTrip " + id + " " + reason + " " + fw::Json(media).dump());
  }
  fw::Task<app::TripWriteResult> editTrip(std::string id, app::TripPatch p, fw::Cancellable) override {
    return note<app::TripWriteResult>("editTrip " + id + " " + p.toJson().dump());
  }
  fw::Task<app::TripJournal> tripHistory(std::string id, fw::Cancellable) override {
    return note<app::TripJournal>("tripHistory " + id);
  }
  fw::Task<std::vector<app::NamedRef>> mixes(std::string org, bool inactive, fw::Cancellable) override {
    return note<std::vector<app::NamedRef>>("mixes " + org + (inactive ? " with retired" : " active"));
  }
  fw::Task<std::optional<app::NamedRef>> createMix(app::MixDraft d, fw::Cancellable) override {
    return note<std::optional<app::NamedRef>>("createMix " + d.code);
  }
  fw::Task<std::optional<app::NamedRef>> retireMix(std::string id, fw::Cancellable) override {
    return note<std::optional<app::NamedRef>>("retireMix " + id);
  }
  fw::Task<std::optional<app::NamedRef>> reactivateMix(std::string id, fw::Cancellable) override {
    return note<std::optional<app::NamedRef>>("reactivateMix " + id);
  }
  fw::Task<std::vector<app::NamedRef>> customers(std::string org, fw::Cancellable) override {
    return note<std::vector<app::NamedRef>>("customers " + org);
  }
  // There is no value to answer, so this is a coroutine itself and does not go through note. The
  // id is a by-value parameter and so lives in the coroutine's frame.
  fw::Task<void> deleteCustomer(std::string id, fw::Cancellable) override {
    calls.push_back("deleteCustomer " + id);
    co_return;
  }
  // The query's time and its last field are left out of the text, so two queries that differ only
  // there are written the same.
  fw::Task<std::vector<app::TruckOption>> trucks(app::TruckQuery q, fw::Cancellable) override {
    return note<std::vector<app::TruckOption>>("trucks " + q.orgId + " " + q.date);
  }
  fw::Task<std::vector<app::FleetPumpOption>> pumps(app::PumpQuery q, fw::Cancellable) override {
    return note<std::vector<app::FleetPumpOption>>("pumps " + q.orgId + " " + opt(q.orderId));
  }
};

// Runs the task to its end and drops the result. This lets the table below hold calls with
// different result types behind one void signature.
template <class T>
void settle(fw::Task<T> task) {
  fw::runSync(std::move(task));
}

// Only the organisation varies. The date is fixed, and the store test at the end gives its order
// the same delivery date so that this request finds it.
app::PlanDayRequest dayRequest(std::optional<std::string> orgId) {
  return app::PlanDayRequest{std::move(orgId), "2026-03-14", std::nullopt, std::nullopt};
}

// Both the membership's own organisation id and the nested one are set to the rig's, so a lookup
// through either finds this member.
app::OrgMembership memberWith(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  m.permissions = std::move(permissions);
  return m;
}

// The memberships are given as data that has already arrived, so rights can be read at once with
// no loading state and no request.
fw::Override membershipWith(std::vector<std::string> permissions) {
  return app::orgsProvider.overrideWithValue(
      fw::AsyncValue<std::vector<app::OrgMembership>>::data({memberWith(std::move(permissions))}));
}

}  // namespace

// The service keeps only the rules of its own: a day or the mixes of no organisation are
// answered at once; anything else reaches the repository unchanged.
TEST(ConcreteService, AnswersNoOrganisationAtOnceAndHandsTheRestOn) {
  // An empty recorded list is an assertion too: it says that the call never reached the
  // repository.
  struct Case {
    const char* name;
    std::function<void(const app::ConcreteService&)> call;
    std::vector<std::string> recorded;
  };
  // No organisation and an empty one are treated alike for a day. The mixes take a plain text, so
  // empty is their only such case, and it wins even when the retired ones are asked for.
  const std::vector<Case> cases = {
      {"a day without organisation", [](auto& s) { settle(s.day(dayRequest(std::nullopt))); }, {}},
      {"a day of an empty organisation", [](auto& s) { settle(s.day(dayRequest(""))); }, {}},
      {"a day", [](auto& s) { settle(s.day(dayRequest("org-1"))); }, {"day \"org-1\" 2026-03-14"}},
      {"mixes of an empty organisation", [](auto& s) { settle(s.mixes("", true)); }, {}},
      {"mixes, active by default", [](auto& s) { settle(s.mixes("org-1")); }, {"mixes org-1 active"}},
      {"mixes with the retired", [](auto& s) { settle(s.mixes("org-1", true)); }, {"mixes org-1 with retired"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new repository for each case keeps the calls of earlier cases out of the comparison.
    auto repository = std::make_shared<RecordingRepository>();
    const app::ConcreteService service(repository);
    c.call(service);
    EXPECT_EQ(repository->calls, c.recorded);
  }
}

TEST(ConcreteService, TheEmptyDayHasAllTotalsZero) {
  const app::ConcreteService service(std::make_shared<RecordingRepository>());
  // The recording repository also answers a default day, so this checks the values alone. That
  // nothing is passed on is settled by the table above.
  const app::PlanDay day = fw::runSync(service.day(dayRequest("")));
  EXPECT_TRUE(day.orders.empty());
  EXPECT_TRUE(day.trips.empty());
  EXPECT_EQ(day.summary, app::PlanDaySummary());
}

// This repeats the rule with the service as the providers build it, so an empty organisation must
// not lead to a request at the far end either.
TEST(ConcreteService, AnEmptyOrganisationSendsNothingToTheServer) {
  DataRig rig;
  rig.withoutStore();
  // The reply is in place from the start, so a call that did go out would bring back a mix and the
  // check for an empty list would fail as well.
  rig.server.on("GET", "/api/v1/concrete-mixes", LoopbackReply::json(200, R"({"mixes": [{"id": "m1"}]})"));
  const std::shared_ptr<app::ConcreteService> service = rig.container().read(app::concreteServiceProvider);
  EXPECT_EQ(rig.run(service->day(dayRequest(std::nullopt))), app::PlanDay::empty());
  EXPECT_EQ(rig.run(service->day(dayRequest(""))), app::PlanDay::empty());
  EXPECT_TRUE(rig.run(service->mixes("")).empty());
  // This has to come before the next call, which does send a request.
  EXPECT_TRUE(rig.server.requests().empty());
  // The counter-check: with a real organisation the same method reaches the server and reads one
  // mix, so the silence above comes from the empty id and not from a rig that sends nothing.
  EXPECT_EQ(rig.run(service->mixes(kOrg)).size(), 1u);
  ASSERT_EQ(rig.requestsTo("GET", "/api/v1/concrete-mixes").size(), 1u);
}

TEST(PlanningRights, EachRightFollowsItsKeysAndChains) {
  // The rights in this order: view, request, manage orders, approve, read catalogue,
  // manage deliveries, allocate, execute, read deliveries, execute assigned, mark
  // delivered, correct, override.
  struct Case {
    std::vector<std::string> keys;
    // One digit per right, so an extra right fails a case as much as a missing one. For
    // planning.read, "1000100000000" has the first and fifth digits set: view and read catalogue.
    std::string rights;
  };
  // Some results are easy to get wrong. planning.manage gives request, manage orders and catalogue
  // but not view. deliveries.manage gives manage, allocate and execute but not read deliveries.
  // deliveries.read also gives execute assigned, which the own-trip cases of the next test build
  // on.
  const std::vector<Case> cases = {
      {{}, "0000000000000"},
      {{"planning.read"}, "1000100000000"},
      {{"deliveries.read_assigned"}, "1000000011000"},
      {{"concrete.requests.read_own"}, "1000000000000"},
      {{"concrete.requests.create"}, "0100000000000"},
      {{"planning.manage"}, "0110100000000"},
      {{"planning.schedule"}, "0001000000000"},
      {{"deliveries.manage"}, "0000011100000"},
      {{"deliveries.allocate"}, "0000001000000"},
      {{"deliveries.execute"}, "0000000100000"},
      {{"deliveries.read"}, "0000000011000"},
      {{"deliveries.execute_assigned"}, "0000000001000"},
      {{"deliveries.mark_delivered", "deliveries.correct", "deliveries.override"}, "0000000000111"},
  };
  // The order must match the digits of the table: swapping two entries here shifts the meaning of
  // the strings without a compile error.
  const std::vector<const fw::Provider<bool>*> rights = {
      &app::canViewPlanningProvider,         &app::canRequestPlanningProvider,       &app::canManagePlanOrdersProvider,
      &app::canApprovePlanProvider,          &app::canReadConcreteCatalogueProvider, &app::canManageDeliveriesProvider,
      &app::canAllocateTripsProvider,        &app::canExecuteTripsProvider,          &app::canReadDeliveriesProvider,
      &app::canExecuteAssignedTripsProvider, &app::canMarkDeliveredProvider,         &app::canCorrectDeliveriesProvider,
      &app::canOverrideDeliveriesProvider};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // Each case needs a rig of its own, because the membership is an override and has to be added
    // before the container is first asked for.
    DataRig rig;
    rig.withoutStore();
    rig.extraOverrides.push_back(membershipWith(c.keys));
    std::string held;
    for (const auto* right : rights) held += rig.container().read(*right) ? '1' : '0';
    EXPECT_EQ(held, c.rights);
  }
}

TEST(TripCapabilities, FollowTheTripsStateTheRightsAndWhoseTripItIs) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string status;
    std::optional<std::string> driverId;
    // The three flags are positional. In these cases the first follows the right to execute, or
    // being the trip's driver with the right to execute assigned trips. The second is set only for
    // a planned trip with the right to allocate. The third follows allocate while the trip is
    // planned and the first flag once it has moved on.
    app::TripCapabilities expected;
  };
  // Take the three cases with deliveries.read, all in transit. The right includes execute
  // assigned, so with driver d-me the result is true, false, true. With d-other it is all false,
  // and so it is with no driver, as a missing driver must not match anyone. Being the driver is
  // not enough either: with no right at all, one's own arrived trip gives all false.
  const std::vector<Case> cases = {
      {"delivered, with every right", {"deliveries.manage"}, "delivered", "d-me", {false, false, false}},
      {"cancelled, with every right", {"deliveries.manage"}, "cancelled", "d-me", {false, false, false}},
      {"planned, allocate only", {"deliveries.allocate"}, "planned", "d-other", {false, true, true}},
      {"planned, execute only", {"deliveries.execute"}, "planned", "d-other", {true, false, false}},
      {"loading, allocate only", {"deliveries.allocate"}, "loading", "d-other", {false, false, false}},
      {"loading, execute", {"deliveries.execute"}, "loading", "d-other", {true, false, true}},
      {"loading, manage", {"deliveries.manage"}, "loading", std::nullopt, {true, false, true}},
      {"own trip, read only", {"deliveries.read"}, "in_transit", "d-me", {true, false, true}},
      {"another's trip, read only", {"deliveries.read"}, "in_transit", "d-other", {false, false, false}},
      {"a trip without driver, read only", {"deliveries.read"}, "in_transit", std::nullopt, {false, false, false}},
      {"own trip, no right", {}, "arrived", "d-me", {false, false, false}},
      {"own planned trip, assigned execute", {"deliveries.execute_assigned"}, "planned", "d-me", {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRig rig;
    rig.withoutStore();
    rig.extraOverrides.push_back(membershipWith(c.keys));
    // Stands in for the lookup of the signed-in user's driver. It answers d-me for the rig's
    // organisation only, so asking with another id would break the own-trip cases. The return type
    // is written out because a text and nullopt have no common type that a lambda could deduce.
    rig.extraOverrides.push_back(app::myDriverIdProvider.overrideWith(
        [](fw::Ref&, const std::optional<std::string>& orgId) -> std::optional<std::string> {
          if (orgId == kOrg) return "d-me";
          return std::nullopt;
        }));
    app::ConcreteTrip trip;
    trip.id = "t1";
    trip.status = c.status;
    trip.driverId = c.driverId;
    EXPECT_EQ(rig.container().read(app::tripCapabilitiesProvider(trip)), c.expected);
  }
}

TEST(TripCapabilities, AreKeptPerWholeTrip) {
  // The status is left at its default, which is planned. The second trip is a copy that differs in
  // the status and nothing else.
  app::ConcreteTrip planned;
  planned.id = "t1";
  app::ConcreteTrip loading = planned;
  loading.status = "loading";
  // Different values may share a hash in general. This pins that the status takes part in it, so
  // trips with one id in two states do not hash alike here.
  EXPECT_NE(std::hash<app::ConcreteTrip>{}(planned), std::hash<app::ConcreteTrip>{}(loading));
  DataRig rig;
  rig.withoutStore();
  rig.extraOverrides.push_back(membershipWith({"deliveries.allocate"}));
  // Both reads go to the same rig. If the answer were kept by id alone, the second read would get
  // the planned trip's answer and canEdit would still be true.
  EXPECT_TRUE(rig.container().read(app::tripCapabilitiesProvider(planned)).canEdit);
  EXPECT_FALSE(rig.container().read(app::tripCapabilitiesProvider(loading)).canEdit);
}

TEST(PlanDayProvider, CustomersDoNotShareADay) {
  const app::PlanDayRequest a{"org-1", "2026-03-14", std::nullopt, "c1"};
  const app::PlanDayRequest b{"org-1", "2026-03-14", std::nullopt, "c2"};
  DataRig rig;
  rig.withoutStore();
  rig.server.on("GET", "/api/v1/concrete-requests",
                LoopbackReply::json(200, R"({"requests": [], "trips": [], "summary": {}})"));
  rig.settled(app::planDayProvider(a));
  rig.settled(app::planDayProvider(b));
  // A copy of the first key: it is equal, so the day already fetched has to serve. Three settled
  // reads therefore make two requests.
  rig.settled(app::planDayProvider(app::PlanDayRequest{a}));
  const auto sent = rig.requestsTo("GET", "/api/v1/concrete-requests");
  ASSERT_EQ(sent.size(), 2u);
  // The reply is the same for both customers, so the queries are the only proof that the customer
  // was sent along.
  EXPECT_NE(sent[0].query, sent[1].query);
}

namespace {

// Starts on, so a StoreRig begins with its store open.
const fw::StateProvider<bool> storeSwitch([](fw::Ref&) { return true; });

// The override below captures this, so the rig has to stay at its address for as long as its
// container is used. It must not be copied or moved once built.
struct StoreRig : DataRig {
  StoreRig() {
    goOffline();
    // The assignment that follows replaces the last override in the list. It has to come directly
    // after this call: an override pushed in between would be the one replaced.
    withStore();
    // The rig's store while the switch is on, none while it is off.
    extraOverrides.back() = app::localStoreProvider.overrideWith([this](fw::Ref& ref) {
      // Watching is what makes the provider run again when the switch changes. A plain read would
      // take the first value and leave the repository as it was.
      if (!ref.watch(storeSwitch)) return std::shared_ptr<app::LocalStore>();
      // The engine and the store are made once and kept, so closing and reopening gives back the
      // same store over the same database.
      if (!localStore) {
        std::shared_ptr<app::KavriApi> api = ref.read(app::apiProvider);
        // Held weakly because the engine keeps the callback: a strong pointer would let the engine
        // prolong the life of the stream. Once the stream is gone, lock gives null and the change
        // is dropped.
        std::weak_ptr<app::ScopeChanges> changes = ref.read(app::localChangesProvider);
        // The client's pointer is an aliasing shared_ptr: it points to the client inside the api
        // but shares ownership of the api itself, so the api lives at least as long as the engine
        // holds its client.
        engine = app::SyncEngine::create(
            db, std::shared_ptr<fw::HttpClient>(api, &api->client()),
            [changes](const std::set<std::string>& scopes) {
              if (auto stream = changes.lock()) stream->add(scopes);
            },
            kOrg, nullptr);
        localStore = std::make_shared<app::LocalStore>(engine);
      }
      return localStore;
    });
  }
  std::shared_ptr<app::LocalStore> localStore;
};

}  // namespace

TEST(ConcreteProviders, OpeningAndClosingTheStoreRebuildsTheRepository) {
  StoreRig rig;
  auto repository = rig.container().read(app::concreteRepositoryProvider);
  // The cast gives null for any other type, so this tells which of the two repositories the
  // provider chose.
  EXPECT_TRUE(std::dynamic_pointer_cast<app::LocalConcreteRepository>(repository));
  rig.container().read(storeSwitch.notifier())->set(false);
  repository = rig.container().read(app::concreteRepositoryProvider);
  EXPECT_TRUE(std::dynamic_pointer_cast<app::DioConcreteRepository>(repository));
  // The service has to follow the switch as well. Comparing the pointers shows that it holds the
  // new repository and not the one from before.
  EXPECT_EQ(rig.container().read(app::concreteServiceProvider)->repository(), repository);
  // Switching back on must work too, so the choice is made anew on each change and not just the
  // first time.
  rig.container().read(storeSwitch.notifier())->set(true);
  EXPECT_TRUE(
      std::dynamic_pointer_cast<app::LocalConcreteRepository>(rig.container().read(app::concreteRepositoryProvider)));
}

TEST(ConcreteProviders, AQueuedTripWriteRecomputesTheDayThroughTheRevision) {
  StoreRig rig;
  // Both scopes are marked ready and filled before anyone listens to the day. The rig is offline,
  // so the rows have to come from the store.
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  rig.putServerRow("concreteOrders",
                   Json{{"id", "o1"}, {"deliveryDate", "2026-03-14"}, {"status", "pending"}, {"requestedVolumeM3", 8}});
  // The trip has no date of its own. It belongs to the day through requestId, which names the
  // order due on 2026-03-14.
  rig.putServerRow("concreteTrips",
                   Json{{"id", "t1"}, {"requestId", "o1"}, {"status", "planned"}, {"plannedVolumeM3", 4}});
  const app::PlanDayRequest key = dayRequest(kOrg);
  std::vector<std::string> statuses;
  auto subscription = rig.container().listen(
      app::planDayProvider(key),
      [&](const auto&, const fw::AsyncValue<app::PlanDay>& next) {
        // Loading states and days without trips are skipped. The second test also guards front(),
        // which is undefined on an empty vector.
        if (!next.hasValue() || next.valueOrNull()->trips.empty()) return;
        const std::string status = next.valueOrNull()->trips.front().status;
        // A repeat of the last status is not added, so a day computed twice with the same content
        // counts once and the sizes awaited below stand for real changes.
        if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
      },
      true);
  // The first day must be seen before the write. Otherwise the listener might meet the trip when
  // it is already loading, and the list would never reach two entries.
  ASSERT_TRUE(fw::runLoopUntil([&] { return statuses.size() == 1; }));
  const std::shared_ptr<app::ConcreteRepository> repository = rig.container().read(app::concreteRepositoryProvider);
  const app::TripWriteResult written = rig.run(repository->moveTrip("t1", "loading", std::nullopt));
  // The write answers with the new status at once, although the rig is offline.
  EXPECT_EQ(written.trip.status, "loading");
  // The change waits in the outbox as a single entry, so one move queues one write.
  EXPECT_EQ(rig.outboxCount(), 1);
  // The test does not refresh the day itself. The second status can arrive only if the provider
  // recomputes after the local write.
  ASSERT_TRUE(fw::runLoopUntil([&] { return statuses.size() == 2; }));
  EXPECT_EQ(statuses, (std::vector<std::string>{"planned", "loading"}));
}
