#pragma once
// What the renderer's files share: the SDL objects and the textures uploaded to them.
#include <SDL.h>

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/asset/texture2d.h"
#include "engine/object/ref.h"
#include "engine/render/draw_list.h"

namespace engine {
class RenderTexture;
}

namespace engine::render_detail {

struct Uploaded {
  Ref<Texture2D> source;
  SDL_Texture* texture = nullptr;
  std::uint64_t revision = 0;
  int width = 0, height = 0;
};

// A texture's copy with a tint multiplied in, made once the same tint is drawn in two frames
// running.
struct Tinted {
  Ref<Texture2D> source;
  std::uint64_t revision = 0;
  SDL_Texture* texture = nullptr;
  int lastFrame = 0;
};

struct DeviceState {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the screen when headless
  SDL_Renderer* renderer = nullptr;
  int hook = 0;
  std::unordered_map<int, Uploaded> textures;  // by texture instance id
  std::unordered_map<int, SDL_Texture*> targets;  // by render texture instance id
  std::map<std::pair<int, std::uint32_t>, Tinted> tinted;  // by texture instance id and tint
  std::size_t tintedPixels = 0;                            // held by the tinted copies
  int frame = 0;
  DrawList list;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_Vertex> projected;  // one item's vertices on the target
  std::vector<float> depths;          // and their distances along the view
};

DeviceState& State();
// The renderer's copy of a texture, uploaded again when it changed; null for an empty one.
SDL_Texture* TextureFor(Texture2D* texture);
// The tinted copy of a texture, or null while the tint has not stayed (or it is white).
SDL_Texture* TintedFor(Texture2D* texture, SDL_Color tint);
// Forgets copies not drawn in the last frames.
void DropUnusedTints();
// The renderer's pixels of a render texture, made on first use.
SDL_Texture* TargetFor(const RenderTexture& target);

// Frees every copy (the renderer is going), or those of destroyed textures.
void DropTextures();
void DropDestroyedTextures();

// Draws what the sources give `camera` into its target (null: the overlay on the screen).
void DrawPass(const Camera* camera);

}  // namespace engine::render_detail
