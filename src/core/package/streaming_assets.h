#pragma once
// The one reader of the read-only package folder, which on the phone lies inside the app
// package and can only be read asynchronously, through a web request of a file:// address.
//
// A prefixed build (the build settings' ABHeadInfo is not empty) stores every package file as
// ABHeadInfo + "_" + name, zlib-compressed; Get() applies the name rule and inflates.
#include <functional>
#include <string>

#include "core/bytes.h"

class STREAMINGASSETS {
 public:
  STREAMINGASSETS() = delete;

  // Returns at once; `onComplete` gets the bytes from the COROUTINE runner's routine in a later
  // frame. A failed read gives whatever the request produced (normally nothing); in a prefixed
  // build, bytes that do not inflate are logged as an error and give an empty block.
  static void Get(const std::string& fullName, std::function<void(Bytes)> onComplete);
};
