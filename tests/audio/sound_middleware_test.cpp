// The middleware's global component: the configuration read from "ACF/{acfFile}" and the DSP
// bus setting attached when it is set up, and the failed set-up without its configuration.
#include <gtest/gtest.h>

#include "audio/sound_middleware.h"
#include "audio_fixture.h"
#include "engine/audio/sound_library.h"
#include "engine/log/log.h"
#include "engine/object/world.h"

namespace audio_test {
namespace {

// Builds on AudioTest, whose Pack supplies the assets that the component loads.
class Middleware : public AudioTest {
 protected:
  // The object is inactive while the component is added, so its set-up waits for SetActive(true).
  // By then both fields are filled in; on an active object the set-up would run with them still
  // unset.
  static SoundMiddleware* SetUpOne(const std::string& acf, const std::string& bus) {
    engine::GameObject* go = engine::GameObject::Create("middleware");
    go->SetActive(false);
    auto* middleware = go->AddComponent<SoundMiddleware>();
    middleware->acfFile = acf;
    middleware->dspBusSetting = bus;
    go->SetActive(true);
    return middleware;
  }
};

TEST_F(Middleware, SetUpRegistersTheConfigurationAndAttachesItsBusSetting) {
  // The setting's name has to match the second argument of SetUpOne, and its volume of 0.5 is
  // exact in a float, so the test can compare it with ==.
  Pack({}, {{"ACF/Game.acf", R"({"format":"quill-sound-config","dspBusSettings":{"Quiet":{"masterVolume":0.5}}})"}});
  SoundMiddleware* middleware = SetUpOne("Game.acf", "Quiet");
  EXPECT_EQ(SoundMiddleware::Instance(), middleware);
  ASSERT_NE(engine::SoundLibrary::configuration(), nullptr);
  EXPECT_EQ(engine::SoundLibrary::attachedDspBusSetting(), "Quiet");
  EXPECT_EQ(engine::SoundMixer::Shared().masterVolume(), 0.5f);
  // Only a successful set-up moves the object to the keep scene; the failing test checks that it
  // stays out.
  EXPECT_EQ(middleware->gameObject()->scene(), engine::World::keepScene());
  EXPECT_EQ(Asset("Assets/ABResources/ACF/Game")->_refCount, 0) << "the asset is given back";
}

TEST_F(Middleware, AMissingConfigurationFailsTheSetUpWithAnError) {
  engine::LogCapture log;
  SoundMiddleware* middleware = SetUpOne("None.acf", "Quiet");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SoundMiddleware: cannot load 'ACF/None.acf'"));
  // Two errors are expected: one from the load and one from the set-up that needed its result.
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SoundMiddleware: set-up failed: no sound configuration 'None.acf'"));
  EXPECT_EQ(engine::SoundLibrary::configuration(), nullptr);
  EXPECT_EQ(engine::SoundLibrary::attachedDspBusSetting(), "");
  EXPECT_NE(middleware->gameObject()->scene(), engine::World::keepScene());
}

}  // namespace
}  // namespace audio_test
