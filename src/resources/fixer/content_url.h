#pragma once
// The address of one file of the content server's tree: "{host}/{name}.ab?version={code}".
#include <string>

namespace Quill {

// Each "/"-separated segment of `name` and the version code are escaped, so no name can add a
// query or a fragment to the address.
std::string ContentFileURL(const std::string& host, const std::string& name, const std::string& versionCode);

}  // namespace Quill
