#pragma once
// Command-line options: "--name value" pairs, bare "--switch"es and positional arguments.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands.h"

struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // the last value of each option
  std::map<std::string, std::vector<std::string>> allValues;  // every value, for repeatable options
  std::set<std::string> switches;

  bool Has(const std::string& name) const { return switches.count(name) > 0 || values.count(name) > 0; }
  std::string Value(const std::string& name, const std::string& fallback) const;
  std::vector<std::string> All(const std::string& name) const;
  // The value as a whole number in [min, max]; null (with `error` set) when it is not one.
  std::optional<int> Int(const std::string& name, int fallback, int min, int max, std::string& error) const;
};

// Null with `error` set on an unknown option or a missing value.
std::optional<Options> ParseOptions(const Arguments& args, const std::set<std::string>& valued,
                                    const std::set<std::string>& switches, std::string& error);
