#pragma once
// A world with a screen of a chosen size and helpers to build UI trees on it.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/application.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/canvas.h"
#include "support/world.h"

namespace engine {

class UiTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    width_ = Screen::width();
    height_ = Screen::height();
    Screen::SetResolution(1334, 750);
  }
  void TearDown() override {
    Screen::SetResolution(width_, height_);
    WorldTest::TearDown();
  }
  // An overlay canvas over the whole screen, placed at once.
  static Canvas* MakeCanvas(const std::string& name = "canvas") {
    Canvas* canvas = GameObject::Create(name, true)->AddComponent<Canvas>();
    canvas->UpdateScreenRect();
    return canvas;
  }
  // A child rectangle of `size` whose pivot sits at `position` from the parent's centre.
  static RectTransform* MakeRect(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {}) {
    auto* rt = static_cast<RectTransform*>(GameObject::Create(name, parent, true)->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  template <class T>
  static T* Make(GameObject* parent, const std::string& name, Vector2 size, Vector2 position = {}) {
    return MakeRect(parent, name, size, position)->gameObject()->template AddComponent<T>();
  }

 private:
  int width_ = 0, height_ = 0;
};

}  // namespace engine
