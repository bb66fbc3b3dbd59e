#pragma once

#include <libsoup/soup.h>

#include <optional>
#include <string>
#include <vector>

#include "recorded_request.h"

namespace testsupport {

// One part of a recorded multipart/form-data request.
struct FormPart {
  std::string name;
  std::optional<std::string> fileName;
  std::optional<std::string> contentType;
  std::string bytes;
};

// The parts of a recorded multipart/form-data request, in order.
inline std::vector<FormPart> formPartsOf(const RecordedRequest& request) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST);
  soup_message_headers_replace(headers, "Content-Type", request.header("Content-Type").value_or("").c_str());
  GBytes* body = g_bytes_new(request.body.data(), request.body.size());
  SoupMultipart* multipart = soup_multipart_new_from_message(headers, body);
  std::vector<FormPart> parts;
  for (int i = 0; multipart && i < soup_multipart_get_length(multipart); ++i) {
    SoupMessageHeaders* partHeaders = nullptr;
    GBytes* partBody = nullptr;
    soup_multipart_get_part(multipart, i, &partHeaders, &partBody);
    FormPart part;
    GHashTable* params = nullptr;
    if (soup_message_headers_get_content_disposition(partHeaders, nullptr, &params)) {
      if (const char* name = static_cast<const char*>(g_hash_table_lookup(params, "name"))) part.name = name;
      if (const char* file = static_cast<const char*>(g_hash_table_lookup(params, "filename"))) part.fileName = file;
      g_hash_table_destroy(params);
    }
    if (const char* type = soup_message_headers_get_one(partHeaders, "Content-Type")) part.contentType = type;
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(partBody, &size));
    part.bytes.assign(data ? data : "", size);
    parts.push_back(std::move(part));
  }
  if (multipart) soup_multipart_free(multipart);
  g_bytes_unref(body);
  soup_message_headers_unref(headers);
  return parts;
}

inline std::vector<std::string> namesOf(const std::vector<FormPart>& parts) {
  std::vector<std::string> names;
  for (const FormPart& part : parts) names.push_back(part.name);
  return names;
}

inline const FormPart* partNamed(const std::vector<FormPart>& parts, const std::string& name) {
  for (const FormPart& part : parts)
    if (part.name == name) return &part;
  return nullptr;
}

}  // namespace testsupport
