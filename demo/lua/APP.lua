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

-- What the demo shows: its logo and name, a hero that bobs in the world, the welcome text and a
-- button that counts its presses and makes the hero jump.
local function show()
  local template = Quill.ResourceManager.LoadPrefab('prefabs/title.prefab')
  local title = template and engine.Object.Instantiate(template)
  if not title then
    log('[demo] the title screen is missing')
    return
  end
  local function picture(name) return Quill.ResourceManager.LoadSprite('ui/demo/' .. name .. '.png') end
  title:Find('Logo'):GetComponent(engine.Image).sprite = picture('logo')
  title:Find('Welcome'):GetComponent(engine.Text).text = welcome()
  local button = title:Find('Button')
  button:GetComponent(engine.Image).sprite = picture('button')
  local label = title:Find('Button/Label'):GetComponent(engine.Text)

  local hero = engine.GameObject.New('Slime')
  hero:AddComponent(engine.SpriteRenderer).sprite = picture('hero')
  -- The main camera shows one world unit per design pixel; the sprite has 100 pixels a unit.
  hero:SetLocalScale(150, 150, 1)
  local jump = 0
  local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
  runner:StartCoroutine(function()
    while true do
      jump = math.max(0, jump - engine.Time.deltaTime)
      local t = engine.Time.time
      hero:SetPosition(0, -20 + 8 * math.sin(t * 3) + 120 * math.sin(jump / 0.5 * math.pi), 0)
      coroutine.yield(nil)
    end
  end)

  local presses = 0
  button:GetComponent(engine.Button).onClick:AddListener(function()
    presses = presses + 1
    label.text = presses == 1 and 'Pressed once' or ('Pressed ' .. presses .. ' times')
    jump = 0.5
    log('[demo] the button was pressed ' .. presses .. ' times')
  end)
  log('[demo] the title shows the logo, the hero, the welcome text and a button')
end

local function play()
  show()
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

