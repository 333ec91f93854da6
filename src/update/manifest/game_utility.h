#pragma once
// The hot update's operations on manifests and revision plans. Together with the version
// comparison they are the GameUtility calls the update check and the extra package use.
#include <cstdint>

#include "core/version/version_compare.h"
#include "update/manifest/record_errors.h"
#include "update/manifest/src_main.h"
#include "update/manifest/src_revision.h"

namespace GameUtility {

// A manifest with the same fields as `target`, date included.
SRCMain CopySRCMain(const SRCMain& target);

// The patch: the files `target` (the remote manifest) has and `current` (the local one) lacks.
// A file is the same when name, size and digest agree; the checksum takes no part.
// `extraPackageDownloadedOver` says that the extra package is complete: then a remote base file
// that the local extras hold is no difference, and new remote extras become base files.
// Linear in the sizes of both manifests.
SRCMain MakeDifference(const SRCMain& current, const SRCMain& target,
                       bool extraPackageDownloadedOver);

// A fresh plan for the patch's base files, or for its extras when `ext`.
SRCRevision MakeRevision(const SRCMain& patch, bool ext);

// Brings a stored plan in place to a newer patch (its extras when `ext`): a finished file whose
// checksum is unchanged stays finished, a changed one is fetched again, a planned file the patch
// no longer lists is fetched again as `current` records it, and new files are appended.
// Throws RevisionMergeError, leaving `revision` unchanged, when the plan or the patch list holds
// a name twice.
void CombineRevision(const SRCMain& current, SRCRevision& revision, const SRCMain& patch, bool ext);

// Bytes still to fetch, and bytes of the whole plan. A sum beyond int32 is logged and counted as
// the int32 limit on its side, never wrapped.
std::int32_t MakeSize(const SRCRevision& revision);
std::int32_t MakeAllSize(const SRCRevision& revision);

}  // namespace GameUtility
