#pragma once

#include <router/route.h>

namespace fw {
class ProviderContainer;
}

namespace app {

// "/quality": the non-conformities, with "nc/new" (a report), "nc/:id" (one of them) and
// "complaints/new" (a complaint recorded by staff). Mounted among the top-level routes.
fw::Route qualityNcRoute(fw::ProviderContainer& container);

// "complaints": the customer's complaints, with "new" and ":id". Mounted as the last
// child of "/client". The container must outlive both trees.
fw::Route clientComplaintRoute(fw::ProviderContainer& container);

}  // namespace app
