#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/lab/lab_api.h"

namespace app {

// The lab client of the API client and the effective organisation; a change of either
// builds a new one, and every lab provider below reloads with it.
extern const fw::Provider<std::shared_ptr<LabApi>> labApiProvider;

// The crushing list of a day ("yyyy-MM-dd"), while watched.
extern const fw::FutureProviderFamily<DueList, std::string> labDueProvider;
// The samples of the last 30 days (local days), newest first, undated ones last.
extern const fw::FutureProvider<std::vector<LabSample>> labSamplesProvider;
extern const fw::FutureProviderFamily<SampleDetail, std::string> labSampleProvider;
// The plant's quality status, while watched.
extern const fw::FutureProvider<PlantQualityStatus> plantQualityStatusProvider;

// Today in the desktop's local time, "yyyy-MM-dd".
std::string labToday();

// The recent samples as labSamplesProvider gives them: newest sampling time first, the
// samples without one after every dated one, in the order received among themselves.
std::vector<LabSample> newestFirst(std::vector<LabSample> samples);

}  // namespace app
