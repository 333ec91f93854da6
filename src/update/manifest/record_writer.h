#pragma once
// Writes a manifest or revision record as compact JSON, its fields in described order.
#include <string>

#include "update/manifest/src_main.h"
#include "update/manifest/src_revision.h"

namespace Quill {

std::string WriteRecord(const SRCMain& record);
std::string WriteRecord(const SRCRevision& record);

}  // namespace Quill
