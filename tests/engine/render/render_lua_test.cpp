// What scripts reach of the renderer: the screen, textures' pixels, render targets, cameras'
// drawing fields and input.
#include <gtest/gtest.h>

#include "../lua_test_support.h"
#include "engine/app/application.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {

// The screen's size is shared state that outlasts a test, so it is saved before the change to 64 x
// 32 and put back afterwards. Opening the renderer is left to the test; closing it happens here.
class RenderLua : public quill::test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    width_ = Screen::width();
    height_ = Screen::height();
    Screen::SetResolution(64, 32);
  }
  void TearDown() override {
    RenderDevice::Close();
    Screen::SetResolution(width_, height_);
    LuaTest::TearDown();
  }

 private:
  int width_ = 0, height_ = 0;
};

TEST_F(RenderLua, ScriptsDrawACameraIntoATextureAndReadItsPixels) {
  // Must come before the script: without an open renderer neither Render nor ReadPixels succeeds.
  ASSERT_TRUE(RenderDevice::OpenHeadless());
  // Results are left in globals for the checks below. A culling mask of 0 shows no layer, so the
  // target holds only the background colour. The target has to be active while ReadPixels runs,
  // and is released afterwards.
  Run(R"(
    screen = engine.Screen.width .. 'x' .. engine.Screen.height
    local go = engine.GameObject.New('cam')
    local cam = go:AddComponent(engine.Camera)
    cam.clearFlags = 2
    cam.backgroundColor = engine.Color(1, 0.5, 0, 1)
    cam.cullingMask = 0
    local rt = engine.RenderTexture.New(8, 4)
    cam.targetTexture = rt
    drew = cam:Render()
    local tex = engine.Texture2D.New(8, 4)
    engine.RenderTexture.active = rt
    read = tex:ReadPixels(engine.Rect(0, 0, 8, 4), 0, 0)
    engine.RenderTexture.active = nil
    local c = tex:GetPixel(7, 3)
    pixel = string.format('%.2f %.2f %.2f', c.r, c.g, c.b)
    tex:SetPixel(0, 0, engine.Color(0, 0, 1, 1))
    tex:Apply()
    png = #tex:EncodeToPNG() > 0
    size = rt.width .. 'x' .. rt.height .. ' ' .. rt.depth
    touches = engine.Input.touchCount
  )");
  EXPECT_EQ(Global<std::string>("screen"), "64x32");
  EXPECT_TRUE(Global<bool>("drew"));
  EXPECT_TRUE(Global<bool>("read"));
  // Taken from the far corner before SetPixel writes blue elsewhere. Two decimals hide the byte
  // rounding of 0.5: 128 / 255 is 0.502.
  EXPECT_EQ(Global<std::string>("pixel"), "1.00 0.50 0.00");
  EXPECT_TRUE(Global<bool>("png"));
  // The script gave no depth, so 24 is the default.
  EXPECT_EQ(Global<std::string>("size"), "8x4 24");
  EXPECT_EQ(Global<int>("touches"), 0);
  EXPECT_NE(Fails("engine.Input.GetKey(3, 4)"), "");
}

}  // namespace
}  // namespace engine
