/*
 * Ties a button and a toggle to one sound: OnEnable looks for both on the object and adds a
 * listener to each it finds, the listeners end in Play, and OnDestroy removes them by the ids
 * kept.
 */
#include "audio/button_sound_emitter.h"

#include "audio/audio_manager.h"
#include "engine/log/log.h"
#include "engine/object/fields.h"

void ButtonSoundEmitter::Play() {
  if (sfxName.empty()) return;
  AudioManager* manager = AudioManager::Instance();
  if (!manager) {
    engine::Debug::LogError("ButtonSoundEmitter: no AudioManager is online to play '" + sfxName + "'");
    return;
  }
  manager->Play(AudioManager::UISheet, sfxName);
}

void ButtonSoundEmitter::PlayToggle(bool select) { Play(); }

void ButtonSoundEmitter::OnEnable() {
  // Listeners stay through a disable, so enabling again must not add a second pair and double the
  // sound.
  if (registered_) return;
  registered_ = true;
  button = GetComponent<engine::Button>();
  toggle = GetComponent<engine::Toggle>();
  // The listener holds a Ref and tests it, so a click after the emitter is gone does nothing.
  if (button) action = button->onClick().AddListener([self = engine::Ref<ButtonSoundEmitter>(this)] {
    if (self) self->Play();
  });
  if (toggle) toggleAction = toggle->onValueChanged().AddListener([self = engine::Ref<ButtonSoundEmitter>(this)](bool on) {
    if (self) self->PlayToggle(on);
  });
}

void ButtonSoundEmitter::OnDestroy() {
  if (button && action) button->onClick().RemoveListener(action);
  if (toggle && toggleAction) toggle->onValueChanged().RemoveListener(toggleAction);
  action = toggleAction = 0;
}

void ButtonSoundEmitter::Transfer(engine::Fields& f) { f.Field("sfxName", sfxName); }
