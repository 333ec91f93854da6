/*
 * Sorts arguments into positionals, switches and valued options according to the names each
 * command passes in, then answers lookups on the result. Problems come back as an empty optional
 * with `error` set, for the command to print.
 */
#include "options.h"

#include <charconv>

std::string Options::Value(const std::string& name, const std::string& fallback) const {
  auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

std::vector<std::string> Options::All(const std::string& name) const {
  auto it = allValues.find(name);
  return it == allValues.end() ? std::vector<std::string>{} : it->second;
}

// The fallback is returned without a range check.
std::optional<int> Options::Int(const std::string& name, int fallback, int min, int max, std::string& error) const {
  auto it = values.find(name);
  if (it == values.end()) return fallback;
  const std::string& text = it->second;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" parses as 12 and only the
  // end check rejects it; a leading space or plus sign fails outright.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    error = "--" + name + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
            ", not '" + text + "'";
    return std::nullopt;
  }
  return value;
}

std::optional<Options> ParseOptions(const Arguments& args, const std::set<std::string>& valued,
                                    const std::set<std::string>& switches, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      options.positional.push_back(arg);
      continue;
    }
    std::string name = arg.substr(2);
    if (switches.count(name)) {
      options.switches.insert(name);
    } else if (valued.count(name)) {
      if (i + 1 >= args.size()) {
        error = arg + " wants a value";
        return std::nullopt;
      }
      // The next argument is taken as the value even if it begins with `--`, and the index moves
      // past it.
      options.values[name] = args[++i];
      options.allValues[name].push_back(args[i]);
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return options;
}
