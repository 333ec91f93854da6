#pragma once
// Names that come from outside (manifests, revision lists, the network) and are joined below a
// folder of ours.
#include <string_view>

namespace Quill {

// True when `name` names something below the folder it is joined to: not empty, not absolute
// (no leading "/" or "\", no drive letter), no ".." component (split at "/" and "\") and no
// NUL byte.
bool StaysInFolder(std::string_view name);

}  // namespace Quill
