/*
 * Converts fixed-width numbers to and from big-endian bytes by copying a value's memory and
 * reversing it on little-endian machines. The array forms pass through Write, which sizes the
 * result, or Read, which checks the range. Both then share Encode and Decode with the raw pointer
 * forms, which check nothing. No state is kept, so calls can come in any order.
 */
#pragma once
// Every number on the game-server wire is big-endian. `GetBytes` gives a value's bytes most
// significant first; `To<Type>(value, startIndex)` reads one back and throws std::out_of_range
// when the width's bytes run past the end of the array.
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/bytes.h"

namespace Quill::Net {

class BigEndianHelper {
 public:
  BigEndianHelper() = delete;

  // Writes exactly 1 or 0, while ToBoolean accepts any nonzero byte as true.
  static Bytes GetBytes(bool value) { return Bytes{static_cast<std::uint8_t>(value ? 1 : 0)}; }
  static Bytes GetBytes(char16_t value) { return Write(value); }
  static Bytes GetBytes(std::int16_t value) { return Write(value); }
  static Bytes GetBytes(std::uint16_t value) { return Write(value); }
  static Bytes GetBytes(std::int32_t value) { return Write(value); }
  static Bytes GetBytes(std::uint32_t value) { return Write(value); }
  static Bytes GetBytes(std::int64_t value) { return Write(value); }
  static Bytes GetBytes(std::uint64_t value) { return Write(value); }
  // Floating-point values travel as their bit pattern, not as a converted number: 1.0f becomes 3F
  // 80 00 00.
  static Bytes GetBytes(float value) { return Write(value); }
  static Bytes GetBytes(double value) { return Write(value); }

  static bool ToBoolean(const Bytes& value, int startIndex) { return Read<std::uint8_t>(value, startIndex) != 0; }
  static char16_t ToChar(const Bytes& value, int startIndex) { return Read<char16_t>(value, startIndex); }
  static std::int16_t ToInt16(const Bytes& value, int startIndex) { return Read<std::int16_t>(value, startIndex); }
  static std::uint16_t ToUInt16(const Bytes& value, int startIndex) { return Read<std::uint16_t>(value, startIndex); }
  static std::int32_t ToInt32(const Bytes& value, int startIndex) { return Read<std::int32_t>(value, startIndex); }
  static std::uint32_t ToUInt32(const Bytes& value, int startIndex) { return Read<std::uint32_t>(value, startIndex); }
  static std::int64_t ToInt64(const Bytes& value, int startIndex) { return Read<std::int64_t>(value, startIndex); }
  static std::uint64_t ToUInt64(const Bytes& value, int startIndex) { return Read<std::uint64_t>(value, startIndex); }
  static float ToSingle(const Bytes& value, int startIndex) { return Read<float>(value, startIndex); }
  static double ToDouble(const Bytes& value, int startIndex) { return Read<double>(value, startIndex); }

  // The raw forms the frame codec uses on its buffers; the caller keeps to the bounds.
  static std::int32_t ReadInt32(const std::uint8_t* at) { return Decode<std::int32_t>(at); }
  static void WriteInt32(std::int32_t value, std::uint8_t* at) { Encode(value, at); }

 private:
  template <class T>
  static void Encode(T value, std::uint8_t* at) {
    // Going through a byte array with memcpy lets `at` have any alignment and avoids aliasing T
    // through another pointer type.
    std::uint8_t native[sizeof(T)];
    std::memcpy(native, &value, sizeof(T));
    // On a little-endian machine the int32 1 lies in memory as 01 00 00 00; at[0] takes native[3]
    // and at[3] takes native[0], giving 00 00 00 01.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      at[i] = native[std::endian::native == std::endian::little ? sizeof(T) - 1 - i : i];
  }
  template <class T>
  static T Decode(const std::uint8_t* at) {
    std::uint8_t native[sizeof(T)];
    // The same index mapping as Encode with the sides swapped, so the two must change together.
    for (std::size_t i = 0; i < sizeof(T); ++i)
      native[std::endian::native == std::endian::little ? sizeof(T) - 1 - i : i] = at[i];
    T value;
    std::memcpy(&value, native, sizeof(T));
    return value;
  }
  template <class T>
  static Bytes Write(T value) {
    Bytes out(sizeof(T));
    Encode(value, out.data());
    return out;
  }
  template <class T>
  static T Read(const Bytes& value, int startIndex) {
    // The order matters: a negative index must go before the unsigned cast, and one beyond the
    // size before the subtraction, which would otherwise wrap. For an int32 in 6 bytes, index 2
    // leaves 4 and passes, while index 3 leaves 3 and throws.
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) > value.size() ||
        value.size() - static_cast<std::size_t>(startIndex) < sizeof(T))
      throw std::out_of_range("BigEndianHelper: " + std::to_string(sizeof(T)) + " bytes from index " +
                              std::to_string(startIndex) + " run past an array of " + std::to_string(value.size()));
    return Decode<T>(value.data() + startIndex);
  }
};

}  // namespace Quill::Net
