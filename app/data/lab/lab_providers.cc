/*
 * Turns the lab's server readings into providers that widgets can watch. Each reading takes its
 * client from labApiProvider through ref.watch, so a changed client runs it again, and hands the
 * provider's cancellable to the request. The sample list takes a longer path: recentSamples works
 * out the range of days, awaits the page and sorts it with newestFirst.
 */
#include "data/lab/lab_providers.h"

#include <glibmm/datetime.h>
#include <state/ref.h>

#include <algorithm>
#include <cstdio>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

std::string dayText(const Glib::DateTime& local) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.get_year(), local.get_month(), local.get_day_of_month());
  return text;
}

// Both arguments are taken by value because the coroutine's frame must own them while it is
// suspended; the shared pointer keeps the client alive until the answer is in.
fw::Task<std::vector<LabSample>> recentSamples(std::shared_ptr<LabApi> api, fw::Cancellable cancellable) {
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  const std::string to = dayText(now);
  // 30 days of 86400 seconds make 2592000, so a call on 31 May asks from 1 May. Both ends come
  // from the same `now`, so midnight cannot fall between them.
  const std::string from = dayText(now.add_seconds(-2592000.0));
  fw::Task<LabSamplesPage> reading = api->samples(from, to, std::move(cancellable));
  LabSamplesPage page = co_await std::move(reading);
  co_return newestFirst(std::move(page.samples));
}

}  // namespace

std::string labToday() { return dayText(Glib::DateTime::create_now_local()); }

std::vector<LabSample> newestFirst(std::vector<LabSample> samples) {
  std::stable_sort(samples.begin(), samples.end(), [](const LabSample& a, const LabSample& b) {
    // With a time missing, only a dated sample against an undated one is "before". Two undated
    // samples compare as equal, which stable_sort needs to leave them in the order received.
    if (!a.sampledAt || !b.sampledAt) return a.sampledAt.has_value() && !b.sampledAt;
    return a.sampledAt->compare(*b.sampledAt) > 0;
  });
  return samples;
}

const fw::Provider<std::shared_ptr<LabApi>> labApiProvider([](fw::Ref& ref) {
  return std::make_shared<LabApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider));
});

const fw::FutureProviderFamily<DueList, std::string> labDueProvider(
    [](fw::Ref& ref, const std::string& day) { return ref.watch(labApiProvider)->due(day, ref.cancellable()); },
    fw::Lifespan::autoDispose);

const fw::FutureProvider<std::vector<LabSample>> labSamplesProvider(
    [](fw::Ref& ref) { return recentSamples(ref.watch(labApiProvider), ref.cancellable()); },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<SampleDetail, std::string> labSampleProvider(
    [](fw::Ref& ref, const std::string& id) { return ref.watch(labApiProvider)->sample(id, ref.cancellable()); },
    fw::Lifespan::autoDispose);

const fw::FutureProvider<PlantQualityStatus> plantQualityStatusProvider(
    [](fw::Ref& ref) { return ref.watch(labApiProvider)->qualityStatus(ref.cancellable()); },
    fw::Lifespan::autoDispose);

}  // namespace app
