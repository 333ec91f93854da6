/*
 * Builds four-part versions from numbers or dotted text, and prints and compares them. The
 * constructors write into the shared array that each version owns from the start, already filled
 * with zeros.
 */
#include "core/version/version.h"

#include <algorithm>
#include <stdexcept>

#include "core/version/parse_int.h"

Version::Version(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
    : m_Series(std::make_shared<SeriesArray>(SeriesArray{a, b, c, d})) {}

Version::Version(std::span<const std::int32_t> series) {
  if (series.size() < m_Series->size()) {
    throw std::invalid_argument("Version needs four numbers, got " + std::to_string(series.size()));
  }
  std::copy_n(series.begin(), m_Series->size(), m_Series->begin());
}

Version::Version(std::string_view text) {
  // Missing pieces stay 0 and pieces after the fourth are ignored.
  std::size_t position = 0;
  std::size_t start = 0;
  while (position < m_Series->size()) {
    // Without a further dot the count is huge, and substr cuts it at the end of the text. "1.x"
    // gives 1.0.0.0.
    const std::size_t dot = text.find('.', start);
    (*m_Series)[position++] = Quill::ParseInt32(text.substr(start, dot - start)).value_or(0);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
}

bool Version::ReadsWhole(std::string_view text) {
  std::size_t pieces = 0;
  for (std::size_t start = 0;; ++pieces) {
    const std::size_t dot = text.find('.', start);
    if (!Quill::ParseInt32(text.substr(start, dot - start))) return false;
    if (dot == std::string_view::npos) return pieces + 1 == 4;
    start = dot + 1;
  }
}

std::string Version::Name() const {
  const SeriesArray& s = *m_Series;
  return std::to_string(s[0]) + '.' + std::to_string(s[1]) + '.' + std::to_string(s[2]) + '.' + std::to_string(s[3]);
}

bool Version::Same(const Version* version) const {
  return version != nullptr && *m_Series == *version->m_Series;
}

bool Version::Larger(const Version& version) const { return *m_Series >= *version.m_Series; }
