#pragma once
// Copying and moving whole folder trees file by file. A failure on one file is logged and the
// walk goes on; an existing target file is never overwritten.
#include <string>
#include <vector>

class FernFolder {
 public:
  FernFolder() = delete;

  // A file's target is `to` followed by its path with the length of `from` cut off, with no
  // separator put in between: give both folders in the same form (both with or both without a
  // trailing "/"). Only files whose name up to the first "." is one of `abNames` are copied.
  static void Copy(const std::string& from, const std::string& to,
                   const std::vector<std::string>& abNames);
  // Every file, same target rule.
  static void Move(const std::string& from, const std::string& to);
  static void Delete(const std::string& folder, bool recursive);
};
