#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <map/lat_lng.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/client/client_company.h"
#include "data/client/client_order.h"
#include "data/client/client_profile.h"
#include "data/client/client_pumps.h"
#include "data/client/client_site.h"
#include "data/client/client_track.h"

namespace fw {
class ProviderContainer;
}

namespace app {

class KavriApi;

// The company values a form sends, in the form's order.
using ClientCompanyValues = std::vector<std::pair<std::string, std::string>>;

// The paper reading's own time-outs: a photo takes a while to send and to read.
struct ClientPaperTimeouts {
  std::chrono::milliseconds send{60'000};
  std::chrono::milliseconds receive{90'000};
};

// The customer portal's REST client over "/client/...". No request names an organisation:
// the server takes the customer from the bearer token. Each call reads the container's
// API client when it is made, so its base address, time-outs, token and refresh are that
// client's. Every id goes into a path as one encoded segment (an empty, "." or ".." id is
// std::invalid_argument before anything is sent). Failures of the HTTP client reach the
// caller unchanged, except where a method says otherwise; an answer that lacks the object
// a method must read fails with fw::FormatError.
class ClientApi {
 public:
  // The container must outlive the client.
  explicit ClientApi(fw::ProviderContainer& container, ClientPaperTimeouts paperTimeouts = ClientPaperTimeouts());

  // GET /client/me.
  fw::Task<ClientProfile> me() const;
  // PATCH /client/me/company with every value trimmed (a blank one as ""); the answer's
  // "customer" (none or null: an empty company; another kind fails).
  fw::Task<ClientCompany> saveCompany(ClientCompanyValues values) const;
  // POST /client/me/company/read {"image": data URL}: the answer's "fields" that are
  // company keys with string values. None when the server offers no reading (501), an
  // empty map when it read nothing (422).
  fw::Task<std::optional<std::map<std::string, std::string>>> readCompanyPaper(std::string bytes,
                                                                               std::string mimeType) const;
  // GET /client/sites: the "sites" list.
  fw::Task<std::vector<ClientSite>> sites() const;
  // POST /client/sites without an id, PATCH /client/sites/{id} with one: "name" trimmed
  // when not blank, the point, then the contact: on an update always (null when blank),
  // on a create only when not blank. The answer's "site".
  fw::Task<ClientSite> saveSite(std::optional<std::string> id, std::optional<std::string> name, fw::map::LatLng point,
                                std::string contactName, std::string contactPhone) const;
  // GET /client/orders?scope=history|active: the "orders" list in the server's order.
  fw::Task<std::vector<ClientOrder>> orders(bool history) const;
  // GET /client/orders/{id}: the answer's "order".
  fw::Task<ClientOrder> order(std::string id) const;
  // POST /client/orders: "mixId", "deliveryDate" as given, "requestedVolumeM3",
  // "constructionSiteId" and "requestedStartAt" (ISO, UTC) when given, "pumpRequired",
  // "instructions" trimmed when not blank. The answer's "order".
  fw::Task<ClientOrder> requestOrder(std::string mixId, std::string deliveryDate, double requestedVolumeM3,
                                     std::optional<std::string> constructionSiteId,
                                     std::optional<Glib::DateTime> requestedStartAt, bool pumpRequired,
                                     std::string instructions) const;
  // POST /client/orders/{id}/cancel with {}: the answer's "order".
  fw::Task<ClientOrder> cancelOrder(std::string id) const;
  // GET /client/mixes: the "mixes" list.
  fw::Task<std::vector<ClientMix>> mixes() const;
  // GET /client/trips/{tripId}/track.
  fw::Task<ClientTrack> track(std::string tripId) const;

  // GET /client/pump-bookings: the "bookings" list in the server's order.
  fw::Task<std::vector<ClientPumpBooking>> pumpBookings() const;
  // POST /client/pump-bookings with the request's body.
  fw::Task<void> requestPump(ClientPumpRequest request) const;
  // GET /client/rental-notes.
  fw::Task<RentalNoteList> rentalNotes() const;
  // GET /client/rental-notes/{id}: the note and the plant that prints it. A missing or
  // null "note" fails with fw::FormatError: there is nothing to print.
  fw::Task<RentalNoteWithPlant> rentalNote(std::string id) const;

  // The data URL of a picture: "data:<type>;base64,<standard Base64>".
  static std::string dataUrl(const std::string& bytes, const std::string& mimeType);

 private:
  std::shared_ptr<KavriApi> api() const;

  fw::ProviderContainer* container_;
  ClientPaperTimeouts paperTimeouts_;
};

}  // namespace app
