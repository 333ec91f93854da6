/*
 * Holds the output of `quill api` against the reference committed in the repository, then against
 * properties the text must have however it was produced. One run of the program supplies the text
 * for all the checks. The full comparison catches drift between the two; the searches after it
 * catch what the comparison cannot, such as a class that has dropped out of both the program and a
 * regenerated reference. A change to the bindings that alters the output needs `make api-docs`
 * before this passes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/process.h"

namespace {

// The scripts' reference is generated, never edited: the committed one is what the build binds.
TEST(QuillApi, TheCommittedReferenceIsWhatTheBuildBinds) {
  auto api = quill::test::RunProcess(QUILL_BINARY, {"api"});
  // A failed run ends the test here, since comparing an error message with the reference would
  // only add misleading failures.
  ASSERT_EQ(api.exitCode, 0) << api.output;
  std::ifstream in(QUILL_API_DOC);
  std::stringstream committed;
  // If the reference cannot be opened, nothing is copied and committed stays empty, so the
  // comparison below fails against any non-empty output.
  committed << in.rdbuf();
  // EXPECT_TRUE on the comparison keeps a mismatch short: EXPECT_EQ would print both documents,
  // while this message names the command to run.
  EXPECT_TRUE(api.output == committed.str()) << "docs/lua-api.md is out of date: run `make api-docs`";
  // EXPECT lets the loop go on, so one run names all the headings that are absent. The list is a
  // minimum: a class not named in it is still covered by the comparison above.
  for (const char* cls : {"## engine.GameObject", "## engine.Vector3", "## Quill.ResourceManager", "## LuaBehaviour",
                          "## Fern.TID", "## APPEnv", "## Initializer", "## BuilderHelper", "## Launcher",
                          "## MainCamera", "## CameraScaler", "## MaxFPS", "## Version", "## Quill.Version",
                          "## engine.Canvas", "## engine.CanvasScaler", "## engine.CanvasGroup", "## engine.GraphicRaycaster",
                          "## engine.RawImage", "## engine.Material", "## engine.Text", "## engine.Font",
                          "## engine.TextGenerator", "## engine.EventSystem", "## engine.EventTrigger",
                          "## engine.PointerEventData", "## engine.Button", "## engine.ButtonClickedEvent",
                          "## engine.Toggle", "## engine.Slider", "## engine.ScrollRect", "## engine.InputField",
                          "## engine.ContentSizeFitter", "## engine.LayoutRebuilder", "## engine.RectTransformUtility",
                          "## engine.PointerInput", "## engine.LayerMask",
                          "## Network", "## Quill.Net.Simple.Packet", "## Quill.Net.Simple.SimpleRPC", "## ProtoHelper",
                          "## SRCFixer", "## SRCFixerExt", "## WebDownloader", "## WWW2Files", "## WWW2FilesEx",
                          "## ZERO", "## Crc32Helper", "## SRCRevision.Item", "## SRCMain", "## SRCEnv",
                          "## Quill.PrefabManager", "## FernScenes", "## DELETE.FernScenes", "## Quill.LoadingProgress",
                          "## Quill.SceneLoader", "## Quill.WaitForResourceLoad", "## LoopScrollPrefabSource",
                          "## LoopScrollRect", "## USMAsset", "## BinaryAsset", "## ACBAsset", "## ACFAsset",
                          "## AWBAsset", "## LuaAsset", "## PKG", "## VideoHandler", "## VideoCaches",
                          "## engine.MovieController",
                          "## engine.Tween", "## engine.Timer", "## engine.AnimationCurve", "## Common",
                          "## ExtentionTessel", "## TimerExtensions", "## I18nManager", "## I18nHelper",
                          "## engine.AudioClip", "## engine.AudioSource", "## engine.Microphone", "## engine.SystemInfo",
                          "## MicrophoneManager", "## WavUtil", "## AudioClipSaver", "## LocalAudioSaver",
                          "## VoiceTextSaver", "## Vell.BaiduAip.Speech.Base", "## Vell.BaiduAip.Speech.Asr",
                          "## Vell.BaiduAip.Speech.Tts", "## Vell.BaiduAip.Speech.TokenFetchStatus",
                          "## Vell.BaiduAip.Speech.AsrResponse", "## Vell.BaiduAip.Speech.TtsResponse",
                          "## BIClient", "## ServerFileManager", "## UpLoadingData",
                          "## AudioManager", "## ButtonSoundEmitter", "## SoundMiddleware", "## engine.SoundSource",
                          "## engine.VoicePool",
                          "## engine.Screen", "## engine.RenderTexture", "## engine.ScreenCapture",
                          "## engine.SpriteRenderer", "## engine.RectMask2D", "## engine.Input", "## engine.Touch"})
    EXPECT_NE(api.output.find(cls), std::string::npos) << cls;
  // Types are named as scripts name them, never by their C++ spelling.
  for (const char* internal : {"(anonymous namespace)", "::", "<lambda", "std."})
    EXPECT_EQ(api.output.find(internal), std::string::npos) << internal;
  // Shortcuts are methods of the classes they extend.
  EXPECT_NE(api.output.find("| GetLocalPosition | method | `obj:GetLocalPosition() -> number, number, number`"), std::string::npos);
  // This stops after the kind column, so the signature may change without breaking the line.
  EXPECT_NE(api.output.find("| SetGlidePosX | method |"), std::string::npos);
  EXPECT_NE(api.output.find("| Ins | static property | `LuaDock.Ins` | LuaDock |"), std::string::npos);
  // The fragment starts at the method's name and ends with the closing backtick: the owner in
  // front is left open, while the parameters and the return type are fixed.
  EXPECT_NE(api.output.find("LoadSceneAsync(string, boolean?) -> engine.AsyncOperation?`"), std::string::npos);
}

}  // namespace
