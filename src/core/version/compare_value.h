#pragma once
// Results of comparing two versions; both enumerations carry the same three values.

enum class CompareValue : int { equal = 0, greater = 1, less = -1 };

enum class ResultOfCompare : int { equal = 0, greater = 1, less = -1 };
