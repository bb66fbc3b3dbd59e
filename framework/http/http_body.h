#pragma once

#include <string>
#include <vector>

#include "http/url_encoding.h"
#include "json/json.h"

namespace fw {

struct MultipartField {
  std::string name;
  std::string value;
};

struct MultipartFile {
  std::string field;        // the form field's name
  std::string filename;     // as the server will see it
  std::string contentType;  // e.g. "image/jpeg"
  std::string bytes;        // the file's content
};

// What a request sends. Bytes travel in std::string, which holds any byte values.
class HttpBody {
 public:
  enum class Kind { none, json, bytes, multipart };

  HttpBody() = default;

  // The value is written out at once, in its member order; the request's own
  // "Content-Type" (the client's default one, say) is kept, "application/json" otherwise.
  static HttpBody json(const Json& value);
  // Raw bytes under the given content type, which replaces any the request had.
  static HttpBody bytes(std::string data, std::string contentType = "application/octet-stream");
  // An application/x-www-form-urlencoded body.
  static HttpBody form(const QueryParameters& fields);
  // A multipart/form-data body: the fields, then the files, in the given order. Its
  // content type, with the boundary, replaces any the request had.
  static HttpBody multipart(std::vector<MultipartField> fields, std::vector<MultipartFile> files = {});

  Kind kind() const { return kind_; }
  bool empty() const { return kind_ == Kind::none; }
  // The bytes of a json, bytes or form body.
  const std::string& data() const { return data_; }
  // The content type of a bytes or form body; "application/json" for json; empty for
  // none and multipart (whose type carries a boundary chosen when it is sent).
  const std::string& contentType() const { return contentType_; }
  const std::vector<MultipartField>& fields() const { return fields_; }
  const std::vector<MultipartFile>& files() const { return files_; }

 private:
  Kind kind_ = Kind::none;
  std::string data_;
  std::string contentType_;
  std::vector<MultipartField> fields_;
  std::vector<MultipartFile> files_;
};

}  // namespace fw
