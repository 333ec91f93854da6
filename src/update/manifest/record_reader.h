#pragma once
// Reads a manifest or revision text straight into its record, without building a JSON tree.
// Keys are matched by exact name, unknown keys are skipped whatever they hold, a null value or a
// missing key leaves the field as it is, and every other mismatch (invalid JSON, a wrong value
// type, a number out of the field's range, an m_Series that is not four integers, nesting deeper
// than MAX_RECORD_DEPTH, a text longer than MAX_RECORD_TEXT) throws RecordTextError naming the
// field.
#include <cstddef>
#include <string_view>

#include "update/manifest/src_main.h"
#include "update/manifest/src_revision.h"

namespace Quill {

// A record itself nests four levels; anything much deeper is not one of ours.
inline constexpr std::size_t MAX_RECORD_DEPTH = 32;
// About twenty times the largest manifest the build pipeline makes.
inline constexpr std::size_t MAX_RECORD_TEXT = std::size_t{64} << 20;

void ReadRecord(std::string_view text, SRCMain& record);
void ReadRecord(std::string_view text, SRCRevision& record);

}  // namespace Quill
