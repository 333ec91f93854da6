// engine.Graphic, engine.MaskableGraphic, engine.Image and engine.RawImage as scripts see them.
#include "engine/asset/sprite.h"
#include "engine/lua/bind.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"

namespace engine::lua {
namespace {

// These constants exist for what their constructors do: each registers one class under its script
// name, with the C++ base as second template argument. A property given a getter alone, such as
// `mainTexture`, has no setter to offer scripts.
const Registration<Graphic, Behaviour> graphic("engine.Graphic", [](ClassBuilder<Graphic>& cls) {
  cls.Property("color", &Graphic::color, &Graphic::SetColor)
      .Property("material", &Graphic::material, [](Graphic& g, Material* m) { g.SetMaterial(m); })
      .Property("mainTexture", &Graphic::mainTexture)
      .Property("rectTransform", &Graphic::rectTransform)
      .Property("canvas", &Graphic::canvas)
      .Property("inheritedAlpha", &Graphic::inheritedAlpha)
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      .Method("Rebuild", &Graphic::Rebuild);
});

// No builder, because the class adds no members here beyond those of its base.
const Registration<MaskableGraphic, Graphic> maskableGraphic("engine.MaskableGraphic");

const Registration<Image, MaskableGraphic> image("engine.Image", [](ClassBuilder<Image>& cls) {
  // The numbers repeat the order of the C++ enumerators by hand. Inserting a fill method before
  // `Radial360` would shift its value from 4 to 5 and leave scripts selecting the wrong one, so
  // change both together.
  cls.Enum("Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}})
      .Enum("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}})
      .Property("sprite", &Image::sprite, [](Image& image, Sprite* sprite) { image.SetSprite(sprite); })
      .Method("SetNativeSize", &Image::SetNativeSize);
});

const Registration<RawImage, MaskableGraphic> rawImage("engine.RawImage", [](ClassBuilder<RawImage>& cls) {
  cls.Method("SetNativeSize", &RawImage::SetNativeSize);
});

}  // namespace
}  // namespace engine::lua
