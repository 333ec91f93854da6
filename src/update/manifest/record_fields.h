#pragma once
// The fields of the manifest and revision records, described once, in the order they are
// written: `field(name, value)` is called for each, with the member itself (const for writing).
// The reader matches keys through these and the writer writes them.
#include <concepts>
#include <type_traits>

#include "core/version/version.h"
#include "update/manifest/src_main.h"
#include "update/manifest/src_revision.h"

namespace Quill {

template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

template <RecordOf<Version> R, class F>
void DescribeFields(R& version, F&& field) {
  field("m_Series", version.Series());
}

template <RecordOf<SRCEntry> R, class F>
void DescribeFields(R& entry, F&& field) {
  field("RelativeName", entry.RelativeName);
  field("Size", entry.Size);
  field("MD5", entry.MD5);
  field("crc", entry.crc);
}

template <RecordOf<SRCMain> R, class F>
void DescribeFields(R& main, F&& field) {
  field("assetType", main.assetType);
  field("version", main.version);
  field("description", main.description);
  field("tag", main.tag);
  field("entries", main.entries);
  field("extras", main.extras);
}

template <RecordOf<SRCRevision::Item> R, class F>
void DescribeFields(R& item, F&& field) {
  field("Name", item.Name);
  field("Size", item.Size);
  field("MD5", item.MD5);
  field("Crc", item.Crc);
  field("Over", item.Over);
}

template <RecordOf<SRCRevision> R, class F>
void DescribeFields(R& revision, F&& field) {
  field("version", revision.version);
  field("overCount", revision.overCount);
  field("entries", revision.entries);
}

}  // namespace Quill
