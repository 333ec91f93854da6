/*
 * Builds a form's body together with its content type, since a multipart type must name the
 * boundary used in the body. Url-encoded forms escape both halves of each pair, while multipart
 * forms copy the data bytes unchanged and encode only the header text. The EncodeMultipart without
 * a boundary picks one and hands over to the other, which does the writing.
 */
#include "engine/web/web_form.h"

#include <algorithm>
#include <random>

#include "engine/web/url_text.h"

namespace engine {
namespace {

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Part headers are text lines: a line break in a name or type would start a header of its
// own, and a quote would end the quoted name early. Encoded as browsers do.
std::string HeaderSafe(std::string_view text, bool inQuotes) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else if (c == '"' && inQuotes) {
      out += "%22";
    } else {
      out += c;
    }
  }
  return out;
}

bool Contains(const std::vector<std::uint8_t>& data, std::string_view needle) {
  return std::search(data.begin(), data.end(), needle.begin(), needle.end()) != data.end();
}

std::string RandomBoundary() {
  static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static std::mt19937 random{std::random_device{}()};
  // Both ends are inclusive and sizeof counts the closing zero: 63 - 2 = 61 is the index of the
  // last of the 62 characters.
  std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
  std::string boundary = "QuillFormBoundary";
  for (int i = 0; i < 24; ++i) boundary += kChars[pick(random)];
  return boundary;
}

}  // namespace

MultipartPart MultipartPart::Text(std::string name, std::string_view value) {
  return {std::move(name), std::vector<std::uint8_t>(value.begin(), value.end()), {}, {}};
}

MultipartPart MultipartPart::File(std::string name, std::vector<std::uint8_t> data,
                                  std::string fileName, std::string contentType) {
  return {std::move(name), std::move(data), std::move(fileName), std::move(contentType)};
}

EncodedForm EncodeUrlForm(const FormFields& fields) {
  EncodedForm form{{}, "application/x-www-form-urlencoded"};
  for (const auto& [name, value] : fields) {
    // Each pair adds at least its "=", so only the first one finds the body empty, even when its
    // name is empty.
    if (!form.body.empty()) form.body.push_back('&');
    Append(form.body, EscapeURL(name));
    form.body.push_back('=');
    Append(form.body, EscapeURL(value));
  }
  return form;
}

EncodedForm EncodeMultipart(const std::vector<MultipartPart>& parts) {
  std::string boundary;
  // A boundary inside a part's data could end that part early for the receiver, so new ones are
  // drawn until no data holds it. With no parts the first draw stands.
  do {
    boundary = RandomBoundary();
  } while (std::any_of(parts.begin(), parts.end(),
                       [&](const MultipartPart& part) { return Contains(part.data, boundary); }));
  return EncodeMultipart(parts, boundary);
}

EncodedForm EncodeMultipart(const std::vector<MultipartPart>& parts, std::string_view boundary) {
  EncodedForm form{{}, "multipart/form-data; boundary=" + std::string(boundary)};
  for (const MultipartPart& part : parts) {
    Append(form.body, "--");
    Append(form.body, boundary);
    Append(form.body, "\r\nContent-Disposition: form-data; name=\"");
    Append(form.body, HeaderSafe(part.name, true));
    Append(form.body, "\"");
    if (!part.fileName.empty()) {
      Append(form.body, "; filename=\"");
      Append(form.body, HeaderSafe(part.fileName, true));
      Append(form.body, "\"");
    }
    Append(form.body, "\r\n");
    if (!part.contentType.empty()) {
      Append(form.body, "Content-Type: ");
      Append(form.body, HeaderSafe(part.contentType, false));
      Append(form.body, "\r\n");
    }
    // The empty line ends the part's headers; without it the data would be read as more of them.
    Append(form.body, "\r\n");
    form.body.insert(form.body.end(), part.data.begin(), part.data.end());
    // This line break belongs to the delimiter that follows, not to the data.
    Append(form.body, "\r\n");
  }
  Append(form.body, "--");
  Append(form.body, boundary);
  Append(form.body, "--\r\n");
  return form;
}

}  // namespace engine
