-- The hero template's behaviour: it counts its frames and ends the demo after a few.
local frames = 0

function awake()
  engine.Debug.Log('[demo] hero awake; its badge is "' .. badge.name .. '"')
end

function start()
  engine.Debug.Log('[demo] hero started at frame ' .. engine.Time.frameCount)
end

function update()
  frames = frames + 1
  if frames == 30 then
    engine.Debug.Log('[demo] hero ran 30 updates; the demo asks to quit')
    engine.Application.Quit(0)
  end
end

function ondestroy()
  engine.Debug.Log('[demo] hero destroyed')
end
