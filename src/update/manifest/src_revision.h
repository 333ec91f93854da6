#pragma once
// A revision plan ("revision.json", "extrevision.json"): the files a revision fetches, each with
// a done flag, so that an interrupted revision resumes where it stopped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/version/version.h"

struct SRCRevision {
  struct Item {
    std::string Name;
    std::int32_t Size = 0;
    std::string MD5;
    std::uint32_t Crc = 0;
    // 0: still to fetch; 1: fetched, checked and written.
    std::int32_t Over = 0;

    friend bool operator==(const Item&, const Item&) = default;
  };

  // The version the plan brings the local resource folder to.
  Version version;
  // Always the number of items whose Over is 1.
  std::int32_t overCount = 0;
  std::vector<Item> entries;

  bool AllDownloadOver() const;
  // Marks `item`, one of `entries`, as fetched. An item that is already finished is not counted
  // twice.
  void DownloadOver(Item& item);

  // Compact JSON with the fields in declaration order.
  std::string ToText() const;
  // Nothing for an empty text; throws RecordTextError for anything that is not a revision list,
  // including one whose flags are not 0 or 1 or whose overCount does not match them.
  static std::optional<SRCRevision> FromText(std::string_view text);
};
