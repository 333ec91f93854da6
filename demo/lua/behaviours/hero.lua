-- The hero template's behaviour: it counts its frames and, in a run without a window, ends the
-- demo after a few, once the network and voice parts are done. A window stays until it is closed.
local frames = 0
local quitting = false

function awake()
  engine.Debug.Log('[demo] hero awake; its badge is "' .. badge.name .. '"')
end

function start()
  engine.Debug.Log('[demo] hero started at frame ' .. engine.Time.frameCount)
end

function update()
  frames = frames + 1
  if frames >= 30 and NetDemo.done and VoiceDemo.done and not quitting and engine.Application.isBatchMode then
    quitting = true
    engine.Debug.Log('[demo] hero ran ' .. frames .. ' updates; the demo asks to quit')
    engine.Application.Quit(0)
  end
end

function ondestroy()
  engine.Debug.Log('[demo] hero destroyed')
end
