#pragma once
// The engine classes scripts see, under the global `engine`. Each Bind* lives beside its
// class (object/object_lua.cpp, loop/time_lua.cpp, ...).
#include "engine/lua/script_host.h"

namespace engine::lua {

void BindObject(ScriptHost& host);       // engine.Object, engine.Component, engine.Behaviour
void BindGameObject(ScriptHost& host);   // engine.GameObject
void BindTransform(ScriptHost& host);    // engine.Transform, engine.RectTransform
void BindTime(ScriptHost& host);         // engine.Time
void BindDebug(ScriptHost& host);        // engine.Debug
void BindApplication(ScriptHost& host);  // engine.Application
void BindAssets(ScriptHost& host);       // engine.TextAsset, engine.Texture2D, engine.Sprite, engine.ObjectTemplate

void BindSceneManager(ScriptHost& host); // engine.SceneManager, engine.AsyncOperation
void BindAssetBundle(ScriptHost& host);  // engine.AssetBundle
void BindImage(ScriptHost& host);        // engine.Graphic, engine.Image
void BindCamera(ScriptHost& host);       // engine.Camera
// All of the above, bases first.
void BindEngine(ScriptHost& host);

}  // namespace engine::lua
