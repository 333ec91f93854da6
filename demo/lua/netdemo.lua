-- The demo's talk with the development game server (`quill serve --game-port`): the key seed,
-- requests paired with their echoed answers by message id, one answer sent compressed.
-- The server's address comes from "gameserver.txt" in the package folder; without it the
-- network part is skipped.
local log = engine.Debug.Log
local M = { done = true }

local address = FernIOSync.Read(FernPath.Streaming .. '/gameserver.txt')
local host, port = address:match('^%s*([^:%s]+):(%d+)')
if not host then
  log('[demo] no game server given; the network part is skipped')
  return M
end

M.done = false
local net = Network.Ins
local waiting = {}

local function request(cmd, id, what, text)
  waiting[id] = what
  net:SendMsg(cmd, ProtoHelper.AppendMsgByID(text, id))
end

net:RegistOnRecievedMsg(function(cmd, body)
  if cmd == 1 then
    Quill.Net.EncryptHelper.SetKey(Quill.Net.BigEndianHelper.ToInt64(body, 0))
    log('[demo] the game server handed out its key seed')
    request(1001, 258, 'greeting', 'hello from the demo')
    request(2, 259, 'compressed echo', string.rep('quill ', 200))
    return
  end
  local text, id = ProtoHelper.GetMsgCtxAndID(body or '')
  local what = waiting[id]
  if not what then
    log('[demo] a push from the game server, command ' .. cmd)
    return
  end
  waiting[id] = nil
  log(string.format('[demo] message %d (%s) answered with command %d, %d bytes', id, what, cmd, #text))
  if next(waiting) == nil then
    log('[demo] every request to the game server was answered')
    net:ShutDown(true)
    M.done = true
  end
end)

net:Connect(host, tonumber(port), function()
  log('[demo] connected to the game server at ' .. host .. ':' .. port)
end, function()
  log('[demo] the game server connection closed before every answer came')
  M.done = true
end)

return M
