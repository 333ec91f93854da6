#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/anim/tween_shortcuts.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "support/world.h"

namespace engine {
namespace {

// Tweens without a target outlive a world reset, so every test ends them.
class TweenTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Tweens::KillAll();
  }
  void TearDown() override {
    Tweens::KillAll();
    WorldTest::TearDown();
  }
  static Image* MakeImage(float alpha) {
    Image* image = GameObject::Create("logo", true)->AddComponent<Image>();
    image->SetColor({1, 1, 1, alpha});
    return image;
  }
  // A plain value to tween, with a count of the setter's calls.
  float value = 0;
  int sets = 0;
  Tween ToValue(float end, float duration) {
    return Tweens::To([this] { return value; },
                      [this](float v) {
                        value = v;
                        ++sets;
                      },
                      end, duration);
  }
};

TEST(Ease, EveryEaseRunsFromZeroToOneAndBendsAsNamed) {
  struct Case {
    Ease ease;
    float atHalf;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f},     {Ease::InSine, 1 - 0.70710678f}, {Ease::OutSine, 0.70710678f},
      {Ease::InOutSine, 0.5f},  {Ease::InQuad, 0.25f},           {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},         {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f}, {Ease::InBack, -0.0876975f},     {Ease::OutBack, 1.0876975f},
      {Ease::InOutBack, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(ApplyEase(c.ease, 0), 0, 1e-6);
    EXPECT_NEAR(ApplyEase(c.ease, 1), 1, 1e-6);
    EXPECT_NEAR(ApplyEase(c.ease, 0.5f), c.atHalf, 1e-5);
  }
  EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.25f), 0.125f, 1e-6);
  EXPECT_NEAR(ApplyEase(Ease::InOutQuad, 0.75f), 0.875f, 1e-6);
  EXPECT_LT(ApplyEase(Ease::InOutBack, 0.1f), 0);  // pulls back before it goes
}

TEST_F(TweenTest, AFadeOnUnscaledTimeRunsWhileTheGameIsPaused) {
  Image* unscaled = MakeImage(0);
  Image* scaled = MakeImage(0);
  int completed = 0;
  DOFade(unscaled, 1, 1).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] { ++completed; });
  DOFade(scaled, 1, 1).SetEase(Ease::Linear);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(unscaled->color().a, 0.5f, 1e-4);
  EXPECT_EQ(unscaled->color().r, 1);  // only the alpha moves
  EXPECT_EQ(scaled->color().a, 0);
  Frames(29);
  EXPECT_EQ(completed, 0);
  Frames(1);  // 60 frames of 1/60 s: exactly one second
  EXPECT_EQ(unscaled->color().a, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Tweens::IsTweening(unscaled));
  Frames(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(scaled->color().a, 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Tween t = ToValue(10, 1);
  Frames(30);
  EXPECT_NEAR(value, 7.5f, 1e-3);
  EXPECT_NEAR(t.elapsed(), 0.5f, 1e-5);
  EXPECT_EQ(t.duration(), 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  int completed = 0;
  ToValue(10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completed; });
  Frames(29);
  EXPECT_EQ(sets, 0);
  value = 4;  // changed during the delay: the tween starts from here
  Frames(1);
  EXPECT_EQ(value, 4);
  Frames(30);
  EXPECT_NEAR(value, 7, 1e-4);
  Frames(29);
  EXPECT_EQ(completed, 0);
  Frames(1);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillAndCompleteEndATweenWithOrWithoutItsCallback) {
  struct Case {
    const char* what;
    void (*end)(Tween&);
    float value;
    int completed;
  };
  const Case cases[] = {
      {"kill", [](Tween& t) { t.Kill(); }, 5, 0},
      {"kill completing", [](Tween& t) { t.Kill(true); }, 10, 1},
      {"complete", [](Tween& t) { t.Complete(); }, 10, 1},
      {"complete quietly", [](Tween& t) { t.Complete(false); }, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    value = 0;
    int completed = 0;
    Tween t = ToValue(10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(30);
    c.end(t);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(value, c.value, 1e-4);
    EXPECT_EQ(completed, c.completed);
    int setsAtEnd = sets;
    Frames(40);
    t.Kill(true);  // a late call on a dead tween does nothing
    EXPECT_EQ(sets, setsAtEnd);
    EXPECT_EQ(completed, c.completed);
  }
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, ATweenDiesQuietlyWithItsTarget) {
  Image* image = MakeImage(0);
  GameObject* holder = GameObject::Create("holder");
  int completed = 0, updates = 0;
  Tween fade = DOFade(image, 1, 1).OnComplete([&] { ++completed; });
  Tween plain = ToValue(10, 1).SetTarget(holder).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
  Frames(10);
  ASSERT_EQ(updates, 10);
  Object::Destroy(image->gameObject());  // at the end of the next frame
  Object::Destroy(holder);
  Frames(1);
  int setsAtDeath = sets;
  Frames(60);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FALSE(plain.IsActive());
  EXPECT_EQ(sets, setsAtDeath);
  EXPECT_EQ(updates, 11);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, TargetsArePausedResumedAndKilledTogether) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b")->transform();
  DOLocalMove(a, {10, 0, 0}, 1).SetEase(Ease::Linear);
  DOScale(a, {2, 2, 2}, 1).SetEase(Ease::Linear);
  DOLocalMove(b, {10, 0, 0}, 1).SetEase(Ease::Linear);
  Frames(6);
  EXPECT_EQ(Tweens::Pause(a), 2);
  Frames(6);
  EXPECT_NEAR(a->localPosition().x, 1, 1e-4);
  EXPECT_NEAR(b->localPosition().x, 2, 1e-4);
  EXPECT_EQ(Tweens::Play(a), 2);
  Frames(6);
  EXPECT_NEAR(a->localPosition().x, 2, 1e-4);
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(Tweens::IsTweening(b));
  Frames(6);
  EXPECT_NEAR(a->localPosition().x, 2, 1e-4);
  EXPECT_NEAR(a->localScale().x, 1.2f, 1e-4);
}

// Tweens without callbacks are stepped in batches; what a callback did earlier in the same
// pass must still reach the tweens after it, and the last of two tweens of one value wins.
TEST_F(TweenTest, ManyTweensStepInTheOrderMadeAndSeeWhatEarlierCallbacksDid) {
  constexpr int kCount = 80;  // more than one batch
  std::vector<Transform*> movers;
  std::vector<Tween> tweens;
  for (int i = 0; i < kCount; ++i) movers.push_back(GameObject::Create("mover")->transform());
  Ref<GameObject> doomed(movers[60]->gameObject());
  for (int i = 0; i < kCount; ++i) {
    tweens.push_back(DOLocalMove(movers[i], {10, 0, 0}, 1).SetEase(Ease::Linear));
    if (i == 9)
      ToValue(1, 1).OnUpdate([&] {
        if (sets > 1) return;
        Tweens::Kill(movers[40]);
        Object::DestroyImmediate(movers[60]->gameObject());
      });
  }
  DOLocalMove(movers[0], {0, 20, 0}, 1).SetEase(Ease::Linear);  // made last: its value stands
  Object::Destroy(movers[70]->gameObject());  // gone at the end of the first frame
  Frames(6);
  EXPECT_FALSE(doomed);
  for (int i : {1, 9, 10, 39, 41, 59, 61, 79}) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(movers[i]->localPosition().x, 1, 1e-4);
    EXPECT_TRUE(tweens[i].IsActive());
  }
  // The later tween set the value each frame after the earlier one; it started from where the
  // earlier one had put it in the first frame.
  EXPECT_NEAR(movers[0]->localPosition().y, 2, 1e-4);
  EXPECT_NEAR(movers[0]->localPosition().x, 10.0f / 60 * 0.9f, 1e-4);
  EXPECT_EQ(movers[40]->localPosition().x, 0);  // killed before its first step
  for (int i : {40, 60, 70}) EXPECT_FALSE(tweens[i].IsActive()) << i;
  EXPECT_EQ(Tweens::activeCount(), kCount - 3 + 2);
}

// A tween keeps its target's address from frame to frame. A target that went while its tween
// was paused, its place perhaps taken by new objects, must not be written once the tween plays.
TEST_F(TweenTest, ATweenWhoseTargetWentWhilePausedNeverWritesWhatTookItsPlace) {
  Transform* doomed = GameObject::Create("doomed")->transform();
  Tween tween = DOLocalMove(doomed, {10, 0, 0}, 1).SetEase(Ease::Linear);
  Frames(1);
  tween.Pause();
  Object::DestroyImmediate(doomed->gameObject());
  std::vector<Transform*> newcomers;
  for (int i = 0; i < 8; ++i) newcomers.push_back(GameObject::Create("newcomer")->transform());
  tween.Play();
  Frames(2);
  EXPECT_FALSE(tween.IsActive());
  for (Transform* t : newcomers) EXPECT_EQ(t->localPosition().x, 0);
}

// The same when a callback destroys, later in a pass, the target of a tween that pass already
// stepped: the next pass must not write through the address kept for it.
TEST_F(TweenTest, ATargetDestroyedByALaterCallbackIsNotWrittenInTheNextPass) {
  Transform* doomed = GameObject::Create("doomed")->transform();
  Tween tween = DOLocalMove(doomed, {10, 0, 0}, 1).SetEase(Ease::Linear);
  std::vector<Transform*> newcomers;
  ToValue(1, 1).OnUpdate([&] {
    if (sets != 3) return;
    Object::DestroyImmediate(doomed->gameObject());
    for (int i = 0; i < 8; ++i) newcomers.push_back(GameObject::Create("newcomer")->transform());
  });
  Frames(5);
  EXPECT_FALSE(tween.IsActive());
  ASSERT_EQ(newcomers.size(), 8u);
  for (Transform* t : newcomers) EXPECT_EQ(t->localPosition().x, 0);
}

TEST_F(TweenTest, ATweenPlaysUntilPausedAndStopsPlayingWhenItEnds) {
  Transform* a = GameObject::Create("a")->transform();
  Tween tween = DOLocalMove(a, {10, 0, 0}, 0.1f);
  EXPECT_TRUE(tween.IsPlaying());
  Tweens::Pause(a);
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_TRUE(tween.IsActive());
  Tweens::Play(a);
  Frames(10);
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TransformShortcutsReachTheirEndValues) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform()->SetLocalPosition({100, 0, 0});
  Transform* t = GameObject::Create("child", parent)->transform();
  DOMove(t, {0, 50, 0}, 0.5f);
  Frames(30);
  EXPECT_TRUE(Approximately(t->position(), {0, 50, 0}));
  EXPECT_TRUE(Approximately(t->localPosition(), {-100, 50, 0}));
  t->SetLocalPosition({0, 7, 3});
  DOLocalMoveX(t, 5, 0.5f);
  DOScale(t, {3, 2, 1}, 0.5f);
  Frames(30);
  EXPECT_TRUE(Approximately(t->localPosition(), {5, 7, 3}));
  EXPECT_TRUE(Approximately(t->localScale(), {3, 2, 1}));
  Image* image = MakeImage(1);
  DOColor(image, {0, 0, 1, 0.5f}, 0.5f);
  Frames(30);
  EXPECT_EQ(image->color(), (Color{0, 0, 1, 0.5f}));
}

TEST_F(TweenTest, CallbacksMayChainKillAndStartTweens) {
  Image* image = MakeImage(0);
  int second = 0;
  // Fade in, then out, as a splash does.
  DOFade(image, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    DOFade(image, 0, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++second; });
  });
  Frames(30);
  EXPECT_EQ(image->color().a, 1);
  Frames(15);
  EXPECT_NEAR(image->color().a, 0.5f, 1e-4);
  Frames(15);
  EXPECT_EQ(image->color().a, 0);
  EXPECT_EQ(second, 1);

  Tween self;
  self = ToValue(10, 1).OnUpdate([&] {
    if (value > 5) self.Kill();
  });
  Frames(60);
  EXPECT_FALSE(self.IsActive());
  EXPECT_GT(value, 5);
  EXPECT_LT(value, 10);
}

TEST_F(TweenTest, ASetterMayEndItsOwnTweenAndStillUseWhatItHolds) {
  // The captured text lives on the heap, so a setter freed under its own call would read freed
  // memory (caught by the sanitizer build).
  std::string seen;
  Tween killed;
  killed = Tweens::To([] { return 0.0f; },
                      [&, note = std::string(64, 'k')](float) {
                        killed.Kill();
                        seen = note;
                      },
                      1.0f, 1);
  int completed = 0;
  Tween finished;
  finished = Tweens::To([] { return 0.0f; },
                        [&, note = std::string(64, 'c')](float v) {
                          if (v < 1) finished.Complete();  // lands on 1 through this same setter
                          seen += note.substr(0, 1);
                        },
                        1.0f, 1)
                 .OnComplete([&] { ++completed; });
  Frames(3);
  EXPECT_EQ(seen, std::string(64, 'k') + "cc");
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FALSE(finished.IsActive());
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ZeroOrNegativeDurationsLandAtTheFirstStep) {
  for (float duration : {0.0f, -1.0f}) {
    value = 0;
    sets = 0;
    int completed = 0;
    ToValue(3, duration).OnComplete([&] { ++completed; });
    Frames(1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(sets, 1);  // the end value is set once
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, AShortcutWithoutAnObjectLogsAndGivesAnInactiveTween) {
  LogCapture log;
  Tween t = DOFade(static_cast<Graphic*>(nullptr), 1, 1).OnComplete([] {});
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.Has(LogLevel::Error, "DOFade: no object to tween"));
}

}  // namespace
}  // namespace engine
