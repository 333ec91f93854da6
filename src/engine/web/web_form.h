#pragma once
// Request bodies for form posts: url-encoded fields and multipart forms (RFC 7578).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Name and value pairs, sent in this order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart form: a plain field, or a file part when `fileName` is set.
struct MultipartPart {
  std::string name;
  std::vector<std::uint8_t> data;
  std::string fileName;     // empty: no file name is sent
  std::string contentType;  // empty: no part header is sent, which means text/plain

  static MultipartPart Text(std::string name, std::string_view value);
  static MultipartPart File(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                            std::string contentType = "application/octet-stream");
};

struct EncodedForm {
  std::vector<std::uint8_t> body;
  std::string contentType;
};

// "a=1&b=2" with names and values escaped by EscapeURL.
EncodedForm EncodeUrlForm(const FormFields& fields);

// A multipart body with a random boundary that occurs in no part.
EncodedForm EncodeMultipart(const std::vector<MultipartPart>& parts);
// The same with the given boundary; the caller makes sure no part holds it.
EncodedForm EncodeMultipart(const std::vector<MultipartPart>& parts, std::string_view boundary);

}  // namespace engine
