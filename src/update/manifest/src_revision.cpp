/*
 * Counts finished items, so that completion is one comparison.
 */
#include "update/manifest/src_revision.h"

bool SRCRevision::AllDownloadOver() const {
  // A plan without items is already over: 0 equals 0.
  return static_cast<std::int64_t>(entries.size()) == overCount;
}

void SRCRevision::DownloadOver(Item& item) {
  if (item.Over == 1) return;
  item.Over = 1;
  ++overCount;
}
