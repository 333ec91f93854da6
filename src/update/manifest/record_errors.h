#pragma once
// The two errors the hot update's callers handle themselves: a stored or received text that is
// not the record it should be, and a merge of plans that list one name twice.
#include <stdexcept>

struct RecordTextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RevisionMergeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
