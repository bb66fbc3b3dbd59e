#pragma once

#include <glibmm/datetime.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <http/url_encoding.h>

#include "json/json.h"

// The rows of the supplier directory and the query of one of its pages. Reading is
// tolerant: a missing or mistyped value gives the field's fallback, never a failure.
namespace app::suppliers {

// The purchasing figures of the organisation, under "meta"."kpis" of a directory answer.
struct DirectoryKpis {
  std::int64_t totalSuppliers = 0;
  std::int64_t activeSuppliers = 0;
  std::optional<double> ytdSpend;
  std::int64_t openPos = 0;
  std::int64_t pendingQuotes = 0;

  static DirectoryKpis fromJson(const fw::Json& value);
};

struct SupplierCategory {
  std::string id;
  std::string code;
  std::string name;
  std::optional<std::string> nameFr;
  std::optional<std::string> nameAr;
  std::int64_t supplierCount = 0;

  // The Arabic or French name for "ar" or "fr" when it is not blank, else the name.
  std::string localName(const std::string& language) const;

  static SupplierCategory fromJson(const fw::Json& row);
  static std::vector<SupplierCategory> parseList(const fw::Json& body);  // rows under "categories"
};

// A row of the directory, and the head of a supplier's full view.
struct DirectorySupplier {
  std::string id;
  std::string name;
  std::optional<std::string> code;
  std::optional<std::string> legalName;
  std::optional<std::string> taxId;
  std::optional<std::string> rc;
  std::optional<std::string> nif;
  std::optional<std::string> nis;
  std::optional<std::string> ai;
  std::optional<std::string> phone;
  std::optional<std::string> whatsapp;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> contactName;
  std::vector<std::string> categories;
  std::optional<std::int64_t> paymentTermsDays;
  std::optional<std::int64_t> leadTimeDays;
  std::optional<std::string> notes;
  std::optional<double> rating;
  // The trimmed "status"; without one, "BLOCKED" when "isActive" is false, else "ACTIVE".
  std::string status = "ACTIVE";
  // False for "isActive": false or a "status" of exactly "BLOCKED"; a prospect is active.
  bool isActive = true;
  std::vector<SupplierCategory> supplierCategories;
  std::int64_t catalogCount = 0;
  std::int64_t preferredItemCount = 0;
  std::int64_t openOrders = 0;
  std::int64_t pendingQuotes = 0;
  std::optional<Glib::DateTime> lastPurchasedAt;
  std::optional<double> ytdSpend;

  bool isBlocked() const { return status == "BLOCKED"; }
  bool isProspect() const { return status == "PROSPECT"; }

  static DirectorySupplier fromJson(const fw::Json& row);
  // The non-empty object under "supplier", else the body itself.
  static DirectorySupplier parseOne(const fw::Json& body);
  static std::vector<DirectorySupplier> parseList(const fw::Json& body);  // rows under "suppliers"
};

// One page of the directory.
struct DirectoryPage {
  std::vector<DirectorySupplier> suppliers;
  std::vector<SupplierCategory> categories;
  DirectoryKpis kpis;

  static DirectoryPage parse(const fw::Json& body);
};

// One page request of the directory. Equal (and hashed alike) whatever the page size.
struct DirectoryQuery {
  std::string q;
  std::string categoryId;
  std::string status;
  bool preferred = false;
  std::string itemQuery;
  int limit = 50;
  int offset = 0;

  bool operator==(const DirectoryQuery& other) const {
    return q == other.q && categoryId == other.categoryId && status == other.status && preferred == other.preferred &&
           itemQuery == other.itemQuery && offset == other.offset;
  }
  std::size_t hash() const;
  // The filters, offset left out: q|categoryId|status|preferred|itemQuery.
  std::string filterKey() const;
  // q, categoryId, status, preferred, itemQuery, limit, offset: each only when it says
  // something, but the limit always.
  fw::QueryParameters toQuery() const;
};

}  // namespace app::suppliers

template <>
struct std::hash<app::suppliers::DirectoryQuery> {
  std::size_t operator()(const app::suppliers::DirectoryQuery& query) const { return query.hash(); }
};
