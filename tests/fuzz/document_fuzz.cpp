// Object documents (scenes and templates inside bundles): whatever a document makes is written
// back as a document that reads without errors and writes the same again.
#include <cstdint>

#include "engine/doc/object_document.h"
#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "fuzz_check.h"

namespace {

std::vector<const engine::GameObject*> Roots(const std::vector<engine::GameObject*>& made) {
  return {made.begin(), made.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  if (size > 64 * 1024) return 0;
  engine::Json document = engine::Json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::PlayerLoop::Reset();
  engine::DocumentContext read;
  const std::vector<engine::GameObject*> made = engine::ObjectDocument::Build(document, nullptr, read);
  engine::DocumentContext write;
  const engine::Json written = engine::ObjectDocument::Write(Roots(made), write);

  engine::DocumentContext reread;
  const std::vector<engine::GameObject*> again = engine::ObjectDocument::Build(written, nullptr, reread);
  FUZZ_CHECK(reread.errors == 0, "a written document reads without errors");
  FUZZ_CHECK(again.size() == made.size(), "a written document makes as many trees");
  engine::DocumentContext rewrite;
  FUZZ_CHECK(engine::ObjectDocument::Write(Roots(again), rewrite) == written, "writing what was read is stable");
  engine::PlayerLoop::Reset();
  return 0;
}
