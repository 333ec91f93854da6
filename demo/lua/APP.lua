-- The demo's script application: it uses the host's classes the way a game would.
local log = engine.Debug.Log

log('[demo] APP required; scripts are located at ' .. LuaDock.Ins.Folder)
log('[demo] build settings: appID ' .. BuilderHelper.Instance.appID .. ', version ' .. BuilderHelper.Instance.version)

local text = Quill.ResourceManager.Load('text/welcome.txt', engine.TextAsset)
log('[demo] text asset: ' .. (text and text.text:gsub('%s+$', '') or 'missing'))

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
runner:StartCoroutine(function()
  coroutine.yield(0.25)
  log('[demo] a routine waited a quarter of a second, at frame ' .. engine.Time.frameCount)
end)

-- The hero ends the demo once this is done too.
NetDemo = require('netdemo')
