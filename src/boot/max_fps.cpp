/*
 * Applies the saved maxFPS and then disables itself, so enabling it again applies the value anew.
 */
#include "boot/max_fps.h"

#include "engine/app/application.h"
#include "engine/object/fields.h"

void MaxFPS::OnEnable() {
  engine::Application::SetTargetFrameRate(maxFPS);
  SetEnabled(false);
}

void MaxFPS::Transfer(engine::Fields& f) { f.Field("maxFPS", maxFPS); }
