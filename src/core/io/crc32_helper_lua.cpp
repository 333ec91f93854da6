// Crc32Helper as scripts see it. Bytes and texts are both Lua strings here, so the three forms
// differ by shape:
//   Crc32Helper.GetCRC32(bytes)          a string of bytes          -> the 32-bit CRC
//   Crc32Helper.GetCRC32(text, "utf8")   a string read as UTF-8 text -> its low 16 bits
//   Crc32Helper.GetCRC32(characters)     a sequence of 16-bit codes  -> the characters form
// The characters form raises an error for one to three characters.
#include "core/io/crc32_helper.h"
#include "engine/lua/bind.h"
#include "engine/lua/failure.h"

namespace {
struct Crc32HelperClass {};

const engine::lua::Registration<Crc32HelperClass> crc32Helper("Crc32Helper", [](engine::lua::ClassBuilder<Crc32HelperClass>& cls) {
  cls.Static("GetCRC32", [](std::string_view bytes) {
        return Crc32Helper::GetCRC32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      })
      .Static("GetCRC32", [](std::string_view text, std::string_view encoding) {
        if (encoding != "utf8") throw engine::lua::LuaError("Crc32Helper.GetCRC32: the text form takes \"utf8\", not \"" + std::string(encoding) + "\"");
        return Crc32Helper::GetCRC32(text);
      })
      .Static("GetCRC32", [](const std::vector<std::uint16_t>& characters) {
        return Crc32Helper::GetCRC32(std::u16string(characters.begin(), characters.end()));
      });
});

}  // namespace
