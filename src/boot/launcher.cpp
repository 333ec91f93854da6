/*
 * Runs the splash as two independent jobs begun in Start: a timed wait that leads to the "init"
 * scene, and the loading of the logo. Neither waits for the other, so a slow or missing picture
 * does not hold up the scene change.
 */
#include "boot/launcher.h"

#include "core/package/package_picture.h"
#include "core/package/streaming_assets.h"
#include "engine/anim/tween_shortcuts.h"
#include "engine/app/application.h"
#include "engine/object/fields.h"
#include "engine/scene/scene_manager.h"

namespace {

void SetAlpha(engine::Image* image, float alpha) {
  engine::Color c = image->color();
  c.a = alpha;
  image->SetColor(c);
}

void FadeTo(engine::Image* image, float alpha) {
  if (image) engine::DOFade(image, alpha, 1).SetUpdate(true);
}

}  // namespace

void Launcher::Start() {
  // The image starts out transparent, so it stays unseen until GetLogo has a picture to fade in.
  if (engine::Image* image = launcherImg.get()) SetAlpha(image, 0);
  StartCoroutine(WaitThenLoadInit());
  GetLogo();
}

void Launcher::GetLogo() {
  // The callback holds its own reference to the image and not `this`, so it does not need the
  // Launcher to exist when the bytes arrive.
  engine::Ref<engine::Image> image = launcherImg;
  STREAMINGASSETS::Get(engine::Application::streamingAssetsPath() + "/launcher.png", [image](Bytes bytes) {
    engine::Image* target = image.get();
    engine::Sprite* sprite = Quill::PackagePicture(bytes, 1334, 750);
    // Without a picture the image simply stays transparent.
    if (!target || !sprite) return;
    target->SetSprite(sprite);
    target->SetNativeSize();
    FadeTo(target, 1);
  });
}

engine::Routine Launcher::WaitThenLoadInit() {
  co_await engine::WaitForSeconds(waitTime);
  // A named awaiter: g++ 12 mishandles temporaries with destructors inside co_await.
  auto loaded = engine::WaitForDone(engine::SceneManager::LoadSceneAsync("init"));
  co_await loaded;
  // The splash usually goes with its scene before this; a kept one fades out.
  FadeTo(launcherImg.get(), 0);
}

// These names are the keys under "fields" in the scene documents; renaming one cuts it off from
// the saved value.
void Launcher::Transfer(engine::Fields& f) {
  f.Field("waitTime", waitTime);
  f.Field("launcherImg", launcherImg);
}
