/*
 * Reads the bundle name map from JSON, writes it back and looks names up in it. Parse accepts a
 * map only when both name arrays have the same length, since FileName pairs them by position.
 */
#include "resources/registry/ab_map.h"

#include <nlohmann/json.hpp>

namespace {

// A missing member counts as success and leaves `out` as it was, so the text "{}" parses to an
// empty map.
bool ReadNames(const nlohmann::json& doc, const char* member, std::vector<std::string>& out, std::string& error) {
  auto it = doc.find(member);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = std::string("\"") + member + "\" is not an array";
    return false;
  }
  for (const auto& name : *it) {
    if (!name.is_string()) {
      error = std::string("\"") + member + "\" holds something other than a text";
      return false;
    }
    out.push_back(name.get<std::string>());
  }
  return true;
}

}  // namespace

std::optional<std::string> ABMap::FileName(std::string_view bundle) const {
  // The first match decides. With origin ["a", "b"] and now ["x", "y"], "b" gives "y". The fields
  // are public and can be filled without Parse, hence the test against the length of `now`.
  for (std::size_t i = 0; i < origin.size(); ++i)
    if (origin[i] == bundle) return i < now.size() ? std::optional<std::string>(now[i]) : std::nullopt;
  return std::nullopt;
}

std::optional<ABMap> ABMap::Parse(std::string_view json, std::string& error) {
  // The false turns exceptions off: broken text comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  ABMap map;
  if (auto it = doc.find("headInfo"); it != doc.end()) {
    if (!it->is_string()) {
      error = "\"headInfo\" is not a text";
      return std::nullopt;
    }
    map.headInfo = it->get<std::string>();
  }
  if (!ReadNames(doc, "origin", map.origin, error) || !ReadNames(doc, "now", map.now, error)) return std::nullopt;
  if (map.origin.size() != map.now.size()) {
    error = "\"origin\" and \"now\" differ in length";
    return std::nullopt;
  }
  return map;
}

std::string ABMap::ToJson() const {
  // The ordered type keeps the members in the order they are set here; the plain one would sort
  // them by name.
  nlohmann::ordered_json doc;
  doc["headInfo"] = headInfo;
  doc["origin"] = origin;
  doc["now"] = now;
  return doc.dump();
}
