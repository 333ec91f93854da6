-- The demo's sound: the manager placed from its template plays the music, and a button with a
-- ButtonSoundEmitter gives its click a quarter of a second later. `make demo` records what is
-- heard and prints its loudness over time.
local log = engine.Debug.Log
local SoundDemo = {}

function SoundDemo.Start(runner)
  AudioManager.Online('prefabs/audio_manager.prefab')
  local manager = AudioManager.Instance
  if not manager then
    log('[demo] the sound manager is missing')
    return
  end
  log('[demo] music "BGM_Demo/theme" playing: ' .. tostring(manager:Play('BGM_Demo', 'theme')))
  local go = engine.GameObject.New('SoundButton')
  local button = go:AddComponent('engine.Button')
  go:AddComponent('ButtonSoundEmitter')
  runner:StartCoroutine(function()
    coroutine.yield(0.25)
    button.onClick:Invoke()
    log('[demo] the button clicked at frame ' .. engine.Time.frameCount .. '; the "UI" source is '
        .. (manager.sources.UI.status == engine.SoundSource.Status.Playing and 'playing' or 'silent'))
  end)
end

return SoundDemo
