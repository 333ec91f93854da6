#pragma once
// Runs routines for code that owns no scene object; they survive scene changes.
#include "core/singleton/scene_singleton.h"
#include "engine/loop/routine.h"

class COROUTINE : public Quill::SceneSingleton<COROUTINE> {
 public:
  static engine::RoutineHandle Active(engine::Routine routine) {
    return Ins()->StartCoroutine(std::move(routine));
  }
};
