// The emitter on buttons and toggles: the "UI" cue on every click and change, silence without
// a cue name, nothing registered without a control, and its handlers gone with it.
#include <gtest/gtest.h>

#include "audio/button_sound_emitter.h"
#include "audio_fixture.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

namespace audio_test {
namespace {

using Status = engine::SoundSource::Status;

class Emitter : public AudioTest {
 protected:
  // The number of playbacks the "UI" source has started so far that are still sounding.
  std::size_t UISounds() {
    engine::SoundSource* ui = SourceOf("UI");
    // The "UI" source is made by the first sound played on that sheet, so before that there is
    // none and the count is 0.
    return ui ? ui->playingCount() : 0;
  }
};

TEST_F(Emitter, AButtonClickAndEveryToggleChangePlayTheCueOfTheUISheet) {
  engine::GameObject* go = engine::GameObject::Create("ok", true);
  auto* button = go->AddComponent<engine::Button>();
  auto* toggle = go->AddComponent<engine::Toggle>();
  auto* emitter = go->AddComponent<ButtonSoundEmitter>();
  EXPECT_EQ(emitter->button.get(), button);
  EXPECT_EQ(emitter->toggle.get(), toggle);
  button->onClick().Invoke();
  ASSERT_NE(SourceOf("UI"), nullptr);
  // The cue name was not set by the test, so this is the emitter's default.
  EXPECT_EQ(SourceOf("UI")->cueName, "button_click");
  EXPECT_EQ(UISounds(), 1u);
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  // One click and two toggle changes make three. No frame passes in between, so none of the 0.05 s
  // sounds has ended and all are still counted.
  EXPECT_EQ(UISounds(), 3u) << "off and on both sound";
  emitter->sfxName = "Tab";
  emitter->Play();
  EXPECT_EQ(SourceOf("UI")->cueName, "Tab");
}

TEST_F(Emitter, AnEmptyCueNameStaysSilentAndAnObjectWithoutControlsRegistersNothing) {
  engine::GameObject* quiet = engine::GameObject::Create("quiet", true);
  auto* button = quiet->AddComponent<engine::Button>();
  // The name is emptied after the component was added, so the silence comes from the check made
  // when a click arrives and not from a missing handler.
  quiet->AddComponent<ButtonSoundEmitter>()->sfxName = "";
  button->onClick().Invoke();
  EXPECT_EQ(SourceOf("UI"), nullptr);
  engine::GameObject* bare = engine::GameObject::Create("bare", true);
  auto* emitter = bare->AddComponent<ButtonSoundEmitter>();
  EXPECT_FALSE(emitter->button);
  EXPECT_FALSE(emitter->toggle);
  // The name is still the default here, so the direct call makes the "UI" source and its first
  // sound.
  emitter->PlayToggle(true);
  EXPECT_EQ(UISounds(), 1u) << "called directly it still plays";
}

TEST_F(Emitter, ADestroyedEmitterTakesItsHandlersAway) {
  engine::GameObject* go = engine::GameObject::Create("ok", true);
  auto* button = go->AddComponent<engine::Button>();
  auto* toggle = go->AddComponent<engine::Toggle>();
  auto* emitter = go->AddComponent<ButtonSoundEmitter>();
  ASSERT_EQ(button->onClick().listenerCount(), 1);
  ASSERT_EQ(toggle->onValueChanged().listenerCount(), 1);
  // Switching the emitter off and on must not add a second handler, or a click would sound twice.
  emitter->SetEnabled(false);
  emitter->SetEnabled(true);
  EXPECT_EQ(button->onClick().listenerCount(), 1) << "registered once, when first enabled";
  engine::Object::DestroyImmediate(emitter);
  EXPECT_EQ(button->onClick().listenerCount(), 0);
  EXPECT_EQ(toggle->onValueChanged().listenerCount(), 0);
  button->onClick().Invoke();
  // No click came before the emitter was destroyed, so a "UI" source here could just have come
  // from a handler left behind.
  EXPECT_EQ(SourceOf("UI"), nullptr);
}

TEST_F(Emitter, WithoutAManagerOnlineTheClickIsLoggedAndSilent) {
  // From here on the fixture's manager pointer refers to a destroyed component, so this test asks
  // the mixer and must not call SourceOf.
  engine::Object::DestroyImmediate(manager->gameObject());
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("ok", true);
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<ButtonSoundEmitter>();
  button->onClick().Invoke();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ButtonSoundEmitter: no AudioManager is online to play 'button_click'"));
  EXPECT_EQ(engine::SoundMixer::Shared().playbackCount(), 0u);
}

}  // namespace
}  // namespace audio_test
