-- The demo's script application: it uses the host's classes the way a game would. When the
-- data folder names a content server ("content-server.txt", written by `make demo`), it first
-- brings its resources up to date and restarts the resource side, as a game does at start-up.
local log = engine.Debug.Log

log('[demo] APP required; scripts are located at ' .. LuaDock.Ins.Folder)
log('[demo] build settings: appID ' .. BuilderHelper.Instance.appID .. ', version ' .. BuilderHelper.Instance.version)

-- The talk with the game server runs beside everything else; the hero ends the demo once it
-- is done too.
NetDemo = require('netdemo')
-- So does the voice message.
VoiceDemo = require('voicedemo')

local function welcome()
  local text = Quill.ResourceManager.Load('text/welcome.txt', engine.TextAsset)
  return text and text.text:gsub('%s+$', '') or 'missing'
end

local function play()
  log('[demo] text asset: ' .. welcome())
  log('[demo] news: ' .. require('news'))

  local badge = Quill.ResourceManager.LoadSprite('ui/demo/badge.png')
  if badge then
    log(string.format('[demo] sprite "badge": %d x %d pixels', badge.rect.width, badge.rect.height))
  else
    log('[demo] sprite "badge" is missing')
  end

  local template = Quill.ResourceManager.LoadPrefab('prefabs/hero.prefab')
  local hero = template and engine.Object.Instantiate(template)
  log('[demo] instantiated ' .. (hero and hero.name or 'nothing'))

  local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
  require('sounddemo').Start(runner)
  runner:StartCoroutine(function()
    coroutine.yield(0.25)
    log('[demo] a routine waited a quarter of a second, at frame ' .. engine.Time.frameCount)
  end)
end

local function localVersion()
  local text = FernIOSync.Read(FernPath.Src .. '/version.txt')
  return text ~= '' and text or 'the package\'s'
end

local server = FernIOSync.Read(engine.Application.dataPath .. '/content-server.txt'):gsub('%s+$', '')
if server == '' then
  log('[demo] no content server named; the package runs as shipped')
  play()
  return
end

log('[demo] local resources: version ' .. localVersion() .. '; checking ' .. server)
local before = welcome()
SRCFixer.SetURL(server)
SRCFixer.NeedRevise(function(size)
  if size < 0 then
    log('[demo] the content server wants a new app; the package runs as shipped')
    return play()
  end
  log(string.format('[demo] the content server offers a revision of %d bytes; fetching it', size))
  SRCFixer.onComplete = function()
    if SRCFixer.downloadErrorHappen then
      log('[demo] some files did not come; the next start resumes them')
      return play()
    end
    log(string.format('[demo] fetched %d bytes; now at version %s; restarting the resource side',
                      SRCFixer.GetCurOffset(), localVersion()))
    APPEnv.ReBootAPP(function()
      package.loaded.news = nil
      log('[demo] changed: the text asset was "' .. before .. '"')
      play()
    end)
  end
  SRCFixer.Revise()
end, function()
  log('[demo] resources are up to date at version ' .. localVersion())
  play()
end, function()
  log('[demo] the content server cannot be reached; the package runs as shipped')
  play()
end)

