/*
 * Drops a line unless the build settings exist and have openDebug on; otherwise logs and stores
 * it.
 */
#include "core/log/fern_debug.h"

#include "core/settings/builder_helper.h"
#include "engine/log/log.h"

void FernDebug::Log(std::string_view word) {
  const BuilderHelper* settings = BuilderHelper::Instance();
  if (!settings || !settings->openDebug) return;
  engine::Debug::Log(word);
  words.emplace_back(word);
}

// Swapping with a temporary frees the capacity, which clear() would keep.
void FernDebug::Clean() { std::vector<std::string>().swap(words); }
