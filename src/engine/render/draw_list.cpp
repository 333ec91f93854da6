/*
 * Holds the one list of draw sources, created on first use so that static RenderSource objects can
 * register during start-up.
 */
#include "engine/render/draw_list.h"

namespace engine {
namespace {

std::vector<DrawSource>& Sources() {
  static std::vector<DrawSource> sources;
  return sources;
}

}  // namespace

RenderSource::RenderSource(DrawSource source) { Sources().push_back(std::move(source)); }

const std::vector<DrawSource>& RenderSource::all() { return Sources(); }

}  // namespace engine
