#include "data/sites/local_site_repository.h"

#include <async/when_all.h>
#include <http/http_exception.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "base/api/record_route.h"
#include "data/fleet/sorted_by_name.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/name_key.h"
#include "data/local/row_tables.h"
#include "data/sites/site_failure.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"
#include "json/json_members.h"
#include "json/json_text.h"

namespace app {

namespace {

constexpr const char* kCompanySites = "companySites";
constexpr const char* kConstructionSites = "constructionSites";
constexpr const char* kMissions = "missions";
constexpr const char* kVehicles = "vehicles";

using Rows = std::vector<fw::Json>;
using Counts = std::map<std::string, std::int64_t>;

// The parts in which the construction sites' texts are read, as shares of the order of
// storage: the first is small, so that the main loop starts reading sites soon, and each
// later one is read before the main loop has read the ones before it into sites. The last
// is read into sites by the store's worker itself, once it has read the others' texts,
// while the main loop reads those.
const std::vector<int> kTextShares = {1, 2, 4, 5, 4};

// What differs between the two kinds of site.
struct Kind {
  const char* scope;
  const char* path;
  const char* countScope;  // the scope whose rows are counted per site
  const char* countKey;    // the member of those rows that names the site
};
constexpr Kind kCompany{kCompanySites, "/company-sites", kVehicles, "currentSiteId"};
constexpr Kind kConstruction{kConstructionSites, "/construction-sites", kMissions, "constructionSiteId"};

// Awaits a list, a failure of the HTTP client turned into a SiteFailure without error code.
template <class T>
fw::Task<T> withMessageOnly(fw::Task<T> call) {
  try {
    co_return co_await std::move(call);
  } catch (const fw::HttpException& error) {
    throw SiteFailure::fromHttpError(error).withoutError();
  }
}

[[noreturn]] void rowGone(const std::string& id) {
  throw std::runtime_error("the site " + id + " is no longer in the offline store");
}

// How many rows of `kind.countScope` name each site, by the text value of `kind.countKey`:
// one statement over the member's index, without reading the rows.
fw::Task<Counts> localCounts(std::shared_ptr<LocalStore> store, Kind kind) {
  fw::Task<Counts> counting = LocalRows(store->engine()->db()).countByMember(kind.countScope, kind.countKey);
  co_return co_await std::move(counting);
}

// Where each kind of site keeps its count.
std::int64_t& countOf(ConstructionSite& site) { return site.missionCount; }
std::int64_t& countOf(CompanySite& site) { return site.vehicleCount; }

// The rows read into their sites, each row going as soon as it has been read; whether
// each row had a "_count" of its own goes to `ownCounts`.
template <class T>
fw::Task<void> readSites(Rows rows, std::vector<T>* sites, std::vector<bool>* ownCounts) {
  sites->reserve(rows.size());
  ownCounts->reserve(rows.size());
  for (fw::Json& stored : rows) {
    const fw::Json row = std::move(stored);
    sites->push_back(T::fromJson(row));
    ownCounts->push_back(fw::json::anyMember(row, "_count") != nullptr);
  }
  co_return;
}

// Construction sites already read, with whether each row had a "_count" of its own.
struct ReadSites {
  std::vector<ConstructionSite> sites;
  std::vector<bool> ownCounts;
};

// The rows' stored texts (see RowTables::dataTexts) read into sites after those of `read`,
// in their order.
void readTexts(const std::vector<fw::Row>& texts, ReadSites& read) {
  for (const fw::Row& row : texts) {
    const fw::DbValue& data = row.at(0);
    bool ownCount = false;
    read.sites.push_back(data.type() == fw::DbValue::Type::Text
                             ? ConstructionSite::fromRowText(data.asText(), &ownCount)
                             : ConstructionSite::fromJson(fw::Json::object()));
    read.ownCounts.push_back(ownCount);
  }
}

// The rows' stored texts read into sites, each where it lies.
ReadSites sitesOfTexts(const std::vector<fw::Row>& texts) {
  ReadSites read;
  read.sites.reserve(texts.size());
  read.ownCounts.reserve(texts.size());
  readTexts(texts, read);
  return read;
}

// The items put in `order` (order[i] is the place of the item that goes to place i), each
// moved once, straight to its place: no second vector of them is made.
template <class T>
void arrange(std::vector<T>& items, std::vector<std::size_t> order) {
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    T held = std::move(items[start]);
    std::size_t at = start;
    while (order[at] != start) {
      const std::size_t from = order[at];
      items[at] = std::move(items[from]);
      order[at] = at;
      at = from;
    }
    items[at] = std::move(held);
    order[at] = at;
  }
}

// The sites at `places` (indexes into `read`), in that order.
template <class Places>
void takeInOrder(ReadSites& read, const Places& places, std::vector<ConstructionSite>* sites,
                 std::vector<bool>* ownCounts) {
  sites->reserve(places.size());
  ownCounts->reserve(places.size());
  for (const std::size_t place : places) {
    sites->push_back(std::move(read.sites[place]));
    ownCounts->push_back(read.ownCounts[place]);
  }
}

// Sites already read, as they are.
fw::Task<void> readSites(ReadSites read, std::vector<ConstructionSite>* sites, std::vector<bool>* ownCounts) {
  *sites = std::move(read.sites);
  *ownCounts = std::move(read.ownCounts);
  co_return;
}

// The stored texts of a scope's live rows, read on the store's worker as the parts of the
// order of storage that `parts` keep (see LocalRows::storageParts).
struct TextParts {
  AppDatabase* db;
  std::string scope;
  std::vector<RowQuery> parts;
  // The texts once read into sites, freed once the store has done all the listing's jobs:
  // they were allocated on its worker, and freed on the main loop while it works, they
  // would make the two threads wait for each other's allocator lock.
  std::shared_ptr<std::vector<std::vector<fw::Row>>> spent = std::make_shared<std::vector<std::vector<fw::Row>>>();
};

// Sites with each one's name key (caseInsensitiveKeyBytes, compared as the keys are), the
// keys in one buffer.
struct KeyedSites {
  ReadSites read;
  std::string keys;
  std::vector<std::size_t> keyEnds;  // where each site's key ends in `keys`

  std::string_view key(std::size_t place) const {
    const std::size_t begin = place == 0 ? 0 : keyEnds[place - 1];
    return std::string_view(keys).substr(begin, keyEnds[place] - begin);
  }
};

// The texts read into sites after those of `sites`, and in `order` the new sites' places
// in the order of their keys (equal keys in the order of storage). Reads nothing but its
// arguments: it runs on the store's worker as well as on the main loop.
void readKeyed(const std::vector<fw::Row>& texts, KeyedSites& sites, std::vector<std::size_t>& order) {
  const std::size_t begin = sites.read.sites.size();
  readTexts(texts, sites.read);
  const std::size_t end = sites.read.sites.size();
  for (std::size_t place = begin; place < end; ++place) {
    appendCaseInsensitiveKeyBytes(sites.read.sites[place].name, sites.keys);
    sites.keyEnds.push_back(sites.keys.size());
  }
  order.resize(end - begin);
  std::iota(order.begin(), order.end(), begin);
  std::stable_sort(order.begin(), order.end(),
                   [&sites](std::size_t a, std::size_t b) { return sites.key(a) < sites.key(b); });
}

// One part of the texts read into sites on the store's worker.
struct KeyedPart {
  KeyedSites sites;
  std::vector<std::size_t> order;
};

// The texts of `query` read into sites by the store's worker in the same job: the worker
// would otherwise wait for the main loop, which reads the earlier parts.
fw::Task<KeyedPart> keyedOnStore(AppDatabase& db, std::string scope, RowQuery query) {
  return db.run([scope = std::move(scope), query = std::move(query)](fw::Connection& c) {
    KeyedPart part;
    readKeyed(RowTables::dataTexts(c, scope, query), part.sites, part.order);
    return part;
  });
}

// The sites of every part of the texts in one vector, the parts one after another as they
// come, and for each part its sites' places in the order of their keys.
struct ReadParts {
  KeyedSites sites;
  std::vector<std::vector<std::size_t>> orders;
  std::vector<int> shares;                   // each part's share of the order of storage
  std::vector<std::vector<fw::Row>>* spent;  // TextParts::spent

  // Room for about every part's sites, from the share of the whole of a part of `count`
  // sites, so that the sites read are not moved as the later parts come.
  void makeRoom(std::size_t part, std::size_t count) {
    const std::size_t end = sites.read.sites.size() + count;
    if (sites.read.sites.capacity() >= end) return;
    const auto whole = static_cast<std::size_t>(std::accumulate(shares.begin(), shares.end(), 0));
    const std::size_t expected = count * whole / static_cast<std::size_t>(shares[part]);
    const std::size_t room = std::max(end, expected + expected / 8);
    sites.read.sites.reserve(room);
    sites.read.ownCounts.reserve(room);
    sites.keyEnds.reserve(room);
  }
};

// Each part is put in order as it comes: the parts then meet in one walk of each.
fw::Task<void> readPart(fw::Task<std::vector<fw::Row>> reading, ReadParts* all, std::size_t part) {
  std::vector<fw::Row> texts = co_await std::move(reading);
  all->makeRoom(part, texts.size());
  readKeyed(texts, all->sites, all->orders[part]);
  all->spent->push_back(std::move(texts));
}

// A part that the store's worker read into sites, put after the others that have come.
fw::Task<void> takePart(fw::Task<KeyedPart> reading, ReadParts* all, std::size_t part) {
  KeyedPart read = co_await std::move(reading);
  KeyedSites& sites = all->sites;
  const std::size_t offset = sites.read.sites.size();
  const std::size_t keysOffset = sites.keys.size();
  all->makeRoom(part, read.sites.read.sites.size());
  std::move(read.sites.read.sites.begin(), read.sites.read.sites.end(), std::back_inserter(sites.read.sites));
  sites.read.ownCounts.insert(sites.read.ownCounts.end(), read.sites.read.ownCounts.begin(),
                              read.sites.read.ownCounts.end());
  sites.keys += read.sites.keys;
  for (const std::size_t end : read.sites.keyEnds) sites.keyEnds.push_back(keysOffset + end);
  std::vector<std::size_t>& order = all->orders[part];
  order = std::move(read.order);
  for (std::size_t& place : order) place += offset;
}

// The sites of the texts in the order of their names as sortedByName puts rows: the
// name's caseInsensitiveKey, equal names in the order of storage. Every part is queued at
// once (no other job of the store comes between them), and each is read into sites on the
// main loop as it comes while the store reads the next, but the last, which the store
// reads into sites itself.
fw::Task<void> readSites(TextParts texts, std::vector<ConstructionSite>* sites, std::vector<bool>* ownCounts) {
  ReadParts all;
  all.spent = texts.spent.get();
  const std::size_t parts = texts.parts.size();
  all.orders.resize(parts);
  all.shares = parts == kTextShares.size() ? kTextShares : std::vector<int>(parts, 1);
  const LocalRows rows(*texts.db);
  std::vector<fw::Task<void>> reading;
  reading.reserve(parts);
  for (std::size_t i = 0; i < parts; ++i) {
    RowQuery& part = texts.parts[i];
    if (i > 0 && i + 1 == parts)
      reading.push_back(takePart(keyedOnStore(*texts.db, texts.scope, std::move(part)), &all, i));
    else
      reading.push_back(readPart(rows.dataTexts(texts.scope, std::move(part)), &all, i));
  }
  co_await fw::whenAll(std::move(reading));
  const std::size_t total = all.sites.read.sites.size();
  // The parts follow the order of storage: of equal keys, the earlier part's goes first.
  std::vector<std::size_t> order;
  order.reserve(total);
  std::vector<std::size_t> next(parts, 0);
  const auto key = [&all, &next](std::size_t i) { return all.sites.key(all.orders[i][next[i]]); };
  for (std::size_t taken = 0; taken < total; ++taken) {
    std::size_t least = parts;
    for (std::size_t i = 0; i < parts; ++i)
      if (next[i] < all.orders[i].size() && (least == parts || key(i) < key(least))) least = i;
    order.push_back(all.orders[least][next[least]++]);
  }
  ownCounts->reserve(total);
  for (const std::size_t place : order) ownCounts->push_back(all.sites.read.ownCounts[place]);
  arrange(all.sites.read.sites, std::move(order));
  *sites = std::move(all.sites.read.sites);
}

fw::Task<void> countInto(std::shared_ptr<LocalStore> store, Kind kind, Counts* counts) {
  fw::Task<Counts> counting = localCounts(std::move(store), kind);
  *counts = co_await std::move(counting);
}

// The places of the sites by their ids, for each count to find its sites.
using Places = std::unordered_multimap<std::string_view, std::size_t>;

// The sites read with each one's place by its id. Made while the store counts.
template <class T, class Source>
fw::Task<void> readSitesById(Source rows, std::vector<T>* sites, std::vector<bool>* ownCounts, Places* byId) {
  fw::Task<void> reading = readSites(std::move(rows), sites, ownCounts);
  co_await std::move(reading);
  byId->reserve(sites->size());
  for (std::size_t place = 0; place < sites->size(); ++place) byId->emplace((*sites)[place].id, place);
}

// The sites of the rows with the local count of each, where the count table says anything
// or the row has no "_count" of its own: once one local row names a site, every site's
// count is local. The store counts while the rows are read into sites: texts that the
// store reads in parts are queued ahead of the count, rows already held are read behind it.
template <class T, class Source>
fw::Task<std::vector<T>> counted(std::shared_ptr<LocalStore> store, Kind kind, Source rows) {
  std::vector<T> sites;
  std::vector<bool> ownCounts;
  Places byId;
  Counts counts;
  std::vector<fw::Task<void>> both;
  std::shared_ptr<void> spent;
  if constexpr (std::is_same_v<Source, TextParts>) spent = rows.spent;
  fw::Task<void> reading = readSitesById(std::move(rows), &sites, &ownCounts, &byId);
  if constexpr (std::is_same_v<Source, TextParts>) both.push_back(std::move(reading));
  both.push_back(countInto(std::move(store), kind, &counts));
  if constexpr (!std::is_same_v<Source, TextParts>) both.push_back(std::move(reading));
  co_await fw::whenAll(std::move(both));
  // The store has done the listing's jobs: the texts can go (see TextParts::spent).
  spent.reset();
  const auto local = [&](std::size_t place) { return !counts.empty() || !ownCounts[place]; };
  for (std::size_t i = 0; i < sites.size(); ++i)
    if (local(i)) countOf(sites[i]) = 0;
  for (const auto& [id, count] : counts) {
    const auto [first, last] = byId.equal_range(id);
    for (auto it = first; it != last; ++it)
      if (local(it->second)) countOf(sites[it->second]) = count;
  }
  co_return sites;
}

template <class T>
fw::Task<std::vector<T>> localList(std::shared_ptr<LocalStore> store, Kind kind, LocalStore::Fetch fetch) {
  const bool ready = co_await store->ready(kind.scope);
  if constexpr (std::is_same_v<T, ConstructionSite>) {
    // The sites take what they show from their rows' texts, read in parts of the order of
    // storage, each part while the store reads the next (the last one the store reads into
    // sites itself) and then counts, and put in the order of their names: no row is parsed
    // whole, and no index is read beside the table.
    if (ready) {
      const LocalRows rows(store->engine()->db());
      fw::Task<std::vector<RowQuery>> splitting = rows.storageParts(kind.scope, kTextShares);
      std::vector<RowQuery> parts = co_await std::move(splitting);
      TextParts texts{&store->engine()->db(), kind.scope, std::move(parts)};
      fw::Task<std::vector<T>> counting = counted<T>(std::move(store), kind, std::move(texts));
      co_return co_await std::move(counting);
    }
  }
  Rows rows;
  if (ready) {
    RowQuery byName;
    byName.alphabeticalBy("name");
    fw::Task<Rows> reading = LocalRows(store->engine()->db()).composedRows(kind.scope, std::move(byName));
    rows = co_await std::move(reading);
  } else {
    fw::Task<Rows> listing =
        LocalStore::localFirstList<Rows>(store, kind.scope, std::move(fetch), [](Rows listed) { return listed; });
    rows = sortedByName(co_await std::move(listing));
  }
  fw::Task<std::vector<T>> counting = counted<T>(std::move(store), kind, std::move(rows));
  co_return co_await std::move(counting);
}

fw::Task<ConstructionSitePage> localPage(std::shared_ptr<LocalStore> store, std::shared_ptr<DioSiteRepository> remote,
                                         std::string orgId, std::int64_t offset, fw::Cancellable cancellable) {
  const bool ready = co_await store->ready(kConstructionSites);
  ConstructionSitePage page;
  if (ready) {
    fw::Task<std::vector<fw::Row>> reading = LocalRows(store->engine()->db()).dataTexts(kConstructionSites, RowQuery());
    ReadSites read = sitesOfTexts(co_await std::move(reading));
    // Names compared with case, as the text form (absent as empty), then ids; equal ones
    // in the order of storage.
    std::vector<std::size_t> places(read.sites.size());
    std::iota(places.begin(), places.end(), 0);
    std::stable_sort(places.begin(), places.end(), [&read](std::size_t a, std::size_t b) {
      const ConstructionSite& first = read.sites[a];
      const ConstructionSite& second = read.sites[b];
      if (first.name != second.name) return first.name < second.name;
      return first.id < second.id;
    });
    const auto size = static_cast<std::int64_t>(places.size());
    const auto begin = std::min(std::max<std::int64_t>(offset, 0), size);
    const auto end = std::min(begin + DioSiteRepository::kPageSize, size);
    ReadSites slice;
    takeInOrder(read, std::span(places).subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)),
                &slice.sites, &slice.ownCounts);
    fw::Task<std::vector<ConstructionSite>> counting =
        counted<ConstructionSite>(store, kConstruction, std::move(slice));
    page.sites = co_await std::move(counting);
    co_return page;
  }
  store->warm();
  fw::Task<DioSiteRepository::RawPage> reading =
      remote->constructionSitesPageRaw(std::move(orgId), DioSiteRepository::kPageSize, offset, std::move(cancellable));
  const DioSiteRepository::RawPage raw = co_await std::move(reading);
  fw::Task<void> caching = store->cache(kConstructionSites, raw.rows);
  co_await std::move(caching);
  for (const fw::Json& row : raw.rows) page.sites.push_back(ConstructionSite::fromJson(row));
  co_return page;
}

// The composed row of `id` parsed; none when it cannot be composed.
template <class T>
fw::Task<std::optional<T>> readBack(std::shared_ptr<LocalStore> store, std::string scope, std::string id) {
  fw::Task<std::optional<fw::Json>> reading = LocalRows(store->engine()->db()).composedRow(std::move(scope), id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  if (!row) co_return std::nullopt;
  co_return T::fromJson(*row);
}

template <class T>
fw::Task<T> localCreate(std::shared_ptr<LocalStore> store, Kind kind, fw::Json body) {
  const std::string id = newUuidV4();
  body["id"] = id;
  fw::Json row = fw::Json::object();
  for (const auto& [key, value] : body.items())
    if (key != "orgId") row[key] = value;
  row["organizationId"] = fw::json::text(body, "orgId");
  row["active"] = true;
  fw::Task<QueuedWrite> writing = store->engine()->writer().create(body, kind.path, row, kind.scope);
  co_await std::move(writing);
  store->wrote(kind.scope);
  fw::Task<std::optional<T>> reading = readBack<T>(store, kind.scope, id);
  const std::optional<T> stored = co_await std::move(reading);
  co_return stored ? *stored : T::fromJson(row);
}

template <class T, class Draft>
fw::Task<T> create(std::shared_ptr<LocalStore> store, std::shared_ptr<DioSiteRepository> remote, Kind kind, Draft draft,
                   fw::Cancellable cancellable) {
  const bool ready = co_await store->ready(kind.scope);
  if (ready) {
    fw::Task<T> creating = localCreate<T>(store, kind, draft.toJson());
    co_return co_await std::move(creating);
  }
  if constexpr (std::is_same_v<T, CompanySite>) {
    fw::Task<T> sending = remote->createCompanySite(std::move(draft), std::move(cancellable));
    co_return co_await std::move(sending);
  } else {
    fw::Task<T> sending = remote->createConstructionSite(std::move(draft), std::move(cancellable));
    co_return co_await std::move(sending);
  }
}

template <class T>
fw::Task<T> update(std::shared_ptr<LocalStore> store, std::shared_ptr<DioSiteRepository> remote, Kind kind, T site,
                   fw::Json patch, fw::Cancellable cancellable) {
  const bool ready = co_await store->ready(kind.scope);
  bool held = false;
  if (ready) {
    fw::Task<std::optional<LocalRow>> finding = LocalRows(store->engine()->db()).localRow(kind.scope, site.id);
    const std::optional<LocalRow> row = co_await std::move(finding);
    held = row.has_value();
  }
  if (!held) {
    if constexpr (std::is_same_v<T, CompanySite>) {
      fw::Task<T> sending = remote->updateCompanySite(std::move(site), std::move(patch), std::move(cancellable));
      co_return co_await std::move(sending);
    } else {
      fw::Task<T> sending = remote->updateConstructionSite(std::move(site), std::move(patch), std::move(cancellable));
      co_return co_await std::move(sending);
    }
  }
  const std::string path = std::string(kind.path) + requestPath("/", site.id);
  fw::Task<QueuedWrite> writing = store->engine()->writer().update(std::move(patch), path, site.id, kind.scope);
  co_await std::move(writing);
  store->wrote(kind.scope);
  fw::Task<std::optional<T>> reading = readBack<T>(store, kind.scope, site.id);
  const std::optional<T> stored = co_await std::move(reading);
  if (!stored) rowGone(site.id);
  co_return *stored;
}

fw::Task<std::vector<Mission>> missions(std::shared_ptr<LocalStore> store, std::shared_ptr<DioSiteRepository> remote,
                                        std::string siteId, fw::Cancellable cancellable) {
  const bool ready = co_await store->ready(kMissions);
  if (!ready) {
    fw::Task<std::vector<Mission>> asking = remote->siteMissions(std::move(siteId), std::move(cancellable));
    co_return co_await std::move(asking);
  }
  RowQuery ofSite;
  ofSite.whereText("constructionSiteId", std::move(siteId))
      .newestFirstBy("createdAt")
      .page(0, static_cast<std::int64_t>(LocalSiteRepository::kMissionsLimit));
  fw::Task<Rows> reading = LocalRows(store->engine()->db()).composedRows(kMissions, std::move(ofSite));
  const Rows rows = co_await std::move(reading);
  std::vector<Mission> result;
  result.reserve(rows.size());
  for (const fw::Json& row : rows) result.push_back(Mission::fromJson(row));
  co_return result;
}

}  // namespace

LocalSiteRepository::LocalSiteRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<KavriApi> api)
    : store_(std::move(store)), remote_(std::make_shared<DioSiteRepository>(std::move(api))) {}

fw::Task<std::vector<CompanySite>> LocalSiteRepository::listCompanySites(std::string orgId,
                                                                         fw::Cancellable cancellable) {
  if (!holds(orgId)) return remote_->listCompanySites(std::move(orgId), std::move(cancellable));
  LocalStore::Fetch fetch = [remote = remote_, orgId, cancellable] {
    return remote->listCompanySitesRaw(orgId, cancellable);
  };
  return withMessageOnly(localList<CompanySite>(store_, kCompany, std::move(fetch)));
}

fw::Task<std::vector<ConstructionSite>> LocalSiteRepository::listConstructionSites(std::string orgId,
                                                                                   fw::Cancellable cancellable) {
  if (!holds(orgId)) return remote_->listConstructionSites(std::move(orgId), std::move(cancellable));
  LocalStore::Fetch fetch = [remote = remote_, orgId, cancellable] {
    return remote->listConstructionSitesRaw(orgId, cancellable);
  };
  return withMessageOnly(localList<ConstructionSite>(store_, kConstruction, std::move(fetch)));
}

fw::Task<ConstructionSitePage> LocalSiteRepository::constructionSitesPage(std::string orgId, int limit,
                                                                          std::int64_t offset,
                                                                          fw::Cancellable cancellable) {
  if (!holds(orgId)) return remote_->constructionSitesPage(std::move(orgId), limit, offset, std::move(cancellable));
  return withMessageOnly(localPage(store_, remote_, std::move(orgId), offset, std::move(cancellable)));
}

fw::Task<CompanySite> LocalSiteRepository::createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable) {
  if (!holds(draft.orgId)) return remote_->createCompanySite(std::move(draft), std::move(cancellable));
  return create<CompanySite>(store_, remote_, kCompany, std::move(draft), std::move(cancellable));
}

fw::Task<ConstructionSite> LocalSiteRepository::createConstructionSite(ConstructionSiteDraft draft,
                                                                       fw::Cancellable cancellable) {
  if (!holds(draft.orgId)) return remote_->createConstructionSite(std::move(draft), std::move(cancellable));
  return create<ConstructionSite>(store_, remote_, kConstruction, std::move(draft), std::move(cancellable));
}

fw::Task<CompanySite> LocalSiteRepository::updateCompanySite(CompanySite site, fw::Json patch,
                                                             fw::Cancellable cancellable) {
  return update<CompanySite>(store_, remote_, kCompany, std::move(site), std::move(patch), std::move(cancellable));
}

fw::Task<ConstructionSite> LocalSiteRepository::updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                                       fw::Cancellable cancellable) {
  return update<ConstructionSite>(store_, remote_, kConstruction, std::move(site), std::move(patch),
                                  std::move(cancellable));
}

fw::Task<std::vector<Mission>> LocalSiteRepository::siteMissions(std::string siteId, fw::Cancellable cancellable) {
  return missions(store_, remote_, std::move(siteId), std::move(cancellable));
}

bool LocalSiteRepository::holds(const std::string& orgId) const { return store_->engine()->orgId() == orgId; }

fw::Task<std::vector<SiteVehicleVisit>> LocalSiteRepository::siteVehicles(std::string siteId,
                                                                          fw::Cancellable cancellable) {
  return remote_->siteVehicles(std::move(siteId), std::move(cancellable));
}

}  // namespace app
