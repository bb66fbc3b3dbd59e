/*
 * Builds request bodies: json and bytes hold finished bytes with their content type, form is a
 * bytes body over encodeQuery, and multipart keeps its parts apart, to be encoded when the message
 * is built.
 */
#include "http/http_body.h"

#include <nlohmann/json.hpp>

namespace fw {

HttpBody HttpBody::json(const Json& value) {
  HttpBody b;
  b.kind_ = Kind::json;
  b.data_ = value.dump();
  b.contentType_ = "application/json";
  return b;
}

HttpBody HttpBody::bytes(std::string data, std::string contentType) {
  HttpBody b;
  b.kind_ = Kind::bytes;
  b.data_ = std::move(data);
  b.contentType_ = std::move(contentType);
  return b;
}

HttpBody HttpBody::form(const QueryParameters& fields) {
  return bytes(encodeQuery(fields), "application/x-www-form-urlencoded");
}

HttpBody HttpBody::multipart(std::vector<MultipartField> fields, std::vector<MultipartFile> files) {
  HttpBody b;
  b.kind_ = Kind::multipart;
  b.fields_ = std::move(fields);
  b.files_ = std::move(files);
  return b;
}

}  // namespace fw
