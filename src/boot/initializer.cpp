/*
 * Applies the frame rate and sleep settings before BootAPP, so they precede the application's
 * start.
 */
#include "boot/initializer.h"

#include "boot/app_env.h"
#include "engine/app/application.h"

void Initializer::Start() {
  engine::Application::SetTargetFrameRate(60);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  APPEnv::BootAPP();
}
