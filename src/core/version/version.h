#pragma once
// A four-part version number (major, minor, build, revision), the way resource sets, the app
// package and the content server identify their content.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class Version {
 public:
  using SeriesArray = std::array<std::int32_t, 4>;

  Version() = default;
  // A copy has numbers of its own; assigning copies the numbers into this version's array, so a
  // holder of that array (a script's view of Series) keeps seeing this version.
  Version(const Version& other) : m_Series(std::make_shared<SeriesArray>(*other.m_Series)) {}
  Version& operator=(const Version& other) {
    *m_Series = *other.m_Series;
    return *this;
  }
  Version(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  // Takes the first four numbers; throws std::invalid_argument when there are fewer.
  explicit Version(std::span<const std::int32_t> series);
  // Dotted text; see Quill::ParseInt32 for the rule each piece is read with.
  explicit Version(std::string_view text);
  // True when `text` is four dotted pieces that each read as a number, so nothing of it is
  // dropped or taken as 0 by the constructor above.
  static bool ReadsWhole(std::string_view text);

  // The numbers themselves, not a copy: changing them changes the version.
  SeriesArray& Series() { return *m_Series; }
  const SeriesArray& Series() const { return *m_Series; }
  // The same numbers, for a holder that may outlive this object.
  std::shared_ptr<SeriesArray> SharedSeries() const { return m_Series; }

  std::string Name() const;
  std::string ToString() const { return Name(); }

  bool Same(const Version* version) const;
  // Greater than or equal, so an equal version is also "larger".
  bool Larger(const Version& version) const;

  friend bool operator==(const Version& a, const Version& b) { return *a.m_Series == *b.m_Series; }

 private:
  std::shared_ptr<SeriesArray> m_Series = std::make_shared<SeriesArray>();
};
