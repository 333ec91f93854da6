-- The demo's voice message (`quill serve --speech-port` and `quill run --mic tone`): it records
-- a second and a half of the microphone, uploads it to the file service, fetches it back,
-- plays it and has it turned into text, then has a line synthesised. The service's address
-- comes from "speechserver.txt" in the package folder; without it the voice part is skipped.
local log = engine.Debug.Log
local M = { done = true }

local address = FernIOSync.Read(FernPath.Streaming .. '/speechserver.txt'):gsub('%s+$', '')
if address == '' then
  log('[demo] no speech service given; the voice part is skipped')
  return M
end
M.done = false

local S = Vell.BaiduAip.Speech
S.Base.TokenUrl = address
S.Base.UrlAsr = address
S.Base.UrlTts = address
ServerFileManager.Ins:Init(address .. '/upload', address .. '/download')

local go = engine.GameObject.New('Voice')
local source = go:AddComponent(engine.AudioSource)
local mic = go:AddComponent(MicrophoneManager)
mic.audioSource = source
mic:InitDataFromLua(1, 15)
-- The development service takes any keys; a game hands its own in here.
local apiKey, secretKey = 'demo-api-key', 'demo-secret-key'
mic:InitBaiduAip(apiKey, secretKey)

local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')

-- Done once whatever plays has been heard to its end.
local function finish(line)
  log('[demo] ' .. line)
  runner:StartCoroutine(function()
    while source.isPlaying do coroutine.yield(nil) end
    M.done = true
  end)
end

local function speak()
  local tts = S.Tts.New(apiKey, secretKey)
  tts:Synthesis('欢迎来到演示', function(response)
    if response.Success and response.clip then
      runner:StartCoroutine(function()
        while source.isPlaying do coroutine.yield(nil) end
        source.clip = response.clip
        source:Play()
        finish(string.format('synthesised a line: %.2f s of audio at %d Hz; playing it', response.clip.length, response.clip.frequency))
      end)
    else
      finish('the synthesis failed: ' .. response.err_msg)
    end
  end)
end

local function fetchBack(name)
  ServerFileManager.Ins:GetFile(name, function(bytes, err)
    if not bytes then return finish('the voice message did not come back: ' .. err) end
    local clip = WavUtil.ToAudioClip(bytes, 0, name)
    if not clip then return finish('the fetched voice message is not a WAV file') end
    log(string.format('[demo] fetched %s back: %d bytes, %.2f s', name, #bytes, clip.length))
    source.clip = clip
    source:Play()
    log('[demo] playing it: ' .. tostring(source.isPlaying))
    mic:VoiceToText(name, function(text)
      log('[demo] it says: ' .. text)
      speak()
    end)
  end)
end

runner:StartCoroutine(function()
  if #engine.Microphone.devices == 0 then return finish('no microphone; the voice part is skipped') end
  mic:StartRecord(function() log('[demo] recording from ' .. engine.Microphone.devices[1]) end)
  coroutine.yield(1.5)
  mic:StopRecord('demo_player_chat_4', os.time(), '', function(name)
    if not name then return finish('the recording was too short to keep') end
    log(string.format('[demo] recorded and uploaded %s (%d s)', name, mic:GetAudioClipLength(name)))
    fetchBack(name)
  end)
end)

return M
