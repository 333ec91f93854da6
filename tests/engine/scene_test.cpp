/*
 * Checks how scenes are loaded, swapped and unloaded, and how game objects are found, reparented
 * and searched for components. A scene source installed before each test hands out builders for
 * two names, and a builder counts its run and creates one root object, so a test looks for that
 * root to learn which scene is present. Outside play mode a plain load is complete when the call
 * returns; in play mode, and for an asynchronous load, frames have to run first. The event lists
 * are static, so listeners that capture a test's locals are removed before the test ends.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/object/transform.h"
#include "engine/scene/scene_manager.h"
#include "support/world.h"

namespace engine {
namespace {

class Scenes : public quill::test::WorldTest {
 protected:
  // Goes up when a builder runs, not when a load is requested, which tells a load that is still
  // held from one that has built its scene.
  int built = 0;
  void SetUp() override {
    WorldTest::SetUp();
    // The lambda keeps a pointer to this fixture, and gtest makes a new fixture for every test, so
    // the source has to be set again each time.
    SceneManager::SetSceneSource([this](const std::string& name) -> SceneManager::SceneBuilder {
      // An empty builder marks the name as unknown; the load then logs an error and returns false
      // or null.
      if (name != "a" && name != "b") return {};
      return [this, name](Scene&) {
        ++built;
        GameObject::Create(name + "-root");
        return true;
      };
    });
  }
};

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::LoadScene("a");
  // The Ref turns false once its object is destroyed, so it can still be tested after the scene is
  // gone, where a raw pointer could not.
  Ref<GameObject> oldRoot(GameObject::FindInScenes("a-root"));
  ASSERT_TRUE(oldRoot);
  auto op = SceneManager::LoadSceneAsync("b");
  ASSERT_NE(op, nullptr);
  // Has to be cleared before the first frame runs, or the load could finish within the five frames
  // below.
  op->allowSceneActivation = false;
  bool completed = false;
  op->OnCompleted([&](AsyncOperation&) { completed = true; });
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  // The one build is that of "a". A held load has neither run the builder of "b" nor touched the
  // old scene, so "a-root" is still alive.
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(oldRoot);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(oldRoot);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "b");
  EXPECT_NE(GameObject::FindInScenes("b-root"), nullptr);
}

TEST_F(Scenes, SingleLoadsKeepDontDestroyOnLoadObjectsAndAdditiveKeepsTheActiveScene) {
  SceneManager::LoadScene("a");
  GameObject* kept = GameObject::Create("kept");
  // The child shows that keeping a root keeps what hangs below it as well.
  GameObject::Create("child", kept);
  SceneManager::DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);
  // From here on a load waits for the end of the frame, so the old scene stays active until
  // Frames(1) has run.
  Application::SetPlaying(true);
  SceneManager::LoadScene("b");  // at the end of the frame while playing
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "a");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "b");
  EXPECT_TRUE(keptRef);
  EXPECT_NE(GameObject::FindInScenes("kept/child"), nullptr);
  EXPECT_EQ(GameObject::FindInScenes("a-root"), nullptr);

  SceneManager::LoadScene("a", LoadSceneMode::Additive);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "b");
  // The two are "b" and the added "a"; the kept object's place outside them does not count as a
  // scene.
  EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(Scenes, AnUnknownSceneIsAnErrorAndUnloadsNothing) {
  SceneManager::LoadScene("a");
  // Created after the successful load, so the count of 2 below is one error from the plain load
  // and one from the asynchronous load.
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
  EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Scene 'nowhere' couldn't be loaded"), 2u);
  EXPECT_NE(GameObject::FindInScenes("a-root"), nullptr);
}

TEST_F(Scenes, FindByPathAndReparentingWithAndWithoutKeepingTheWorldPlacement) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  GameObject* c = GameObject::Create("c", b);
  EXPECT_EQ(a->Find("b/c"), c);
  EXPECT_EQ(a->Find("b/x"), nullptr);
  EXPECT_EQ(GameObject::FindInScenes("a/b/c"), c);
  b->SetActive(false);
  EXPECT_EQ(GameObject::FindInScenes("a/b/c"), nullptr);  // scene search skips inactive ones
  EXPECT_EQ(a->Find("b/c"), c);                           // child search does not
  EXPECT_EQ(GameObject::FindInScenes("c"), nullptr);      // nor is a bare name found below it
  b->SetActive(true);
  // A bare name is looked for at every depth, an active one only; a path starts at a root.
  GameObject* hidden = GameObject::Create("twin", b);
  hidden->SetSiblingIndex(0);  // looked at before c
  hidden->SetActive(false);
  GameObject* twin = GameObject::Create("twin", c);
  EXPECT_EQ(GameObject::FindInScenes("twin"), twin);
  EXPECT_EQ(GameObject::FindInScenes("c"), c);
  EXPECT_EQ(GameObject::FindInScenes("b"), b);
  EXPECT_EQ(GameObject::FindInScenes("b/c"), nullptr);

  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetLocalScale({2, 2, 2});
  a->transform()->SetLocalEulerAngles({0, 0, 90});
  GameObject* d = GameObject::Create("d");
  d->transform()->SetPosition({1, 1, 0});
  d->SetParent(a, true);
  Vector3 w = d->transform()->position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 1, 1e-4);
  Vector3 local = d->transform()->localPosition();
  EXPECT_NEAR(local.x, 0.5, 1e-4);  // (1-10, 1) turned back by 90 degrees and halved
  EXPECT_NEAR(local.y, 4.5, 1e-4);
  GameObject* e = GameObject::Create("e");
  e->transform()->SetLocalPosition({1, 0, 0});
  // Without keeping the world placement the local position (1, 0, 0) stays and the world one
  // follows from the parent: doubled to (2, 0, 0), turned by 90 degrees to (0, 2, 0), then moved
  // by 10 along x to (10, 2, 0).
  e->SetParent(a, false);
  Vector3 we = e->transform()->position();
  EXPECT_NEAR(we.x, 10, 1e-4);
  EXPECT_NEAR(we.y, 2, 1e-4);

  LogCapture log;
  // c is a grandchild of a, so this would close a loop. The call is refused and the hierarchy
  // stays as it was: a is still a root with the children b, d and e.
  a->SetParent(c);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "child of itself"));
  EXPECT_EQ(a->childCount(), 3u);
  e->SetSiblingIndex(0);
  EXPECT_EQ(a->GetChild(0), e);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(Scenes, ComponentSearchesAndSceneEvents) {
  std::vector<std::string> events;
  int loaded = SceneManager::sceneLoaded.Add([&](Scene* s, LoadSceneMode) { events.push_back("loaded " + s->name()); });
  int unloaded = SceneManager::sceneUnloaded.Add([&](Scene* s) { events.push_back("unloaded " + s->name()); });
  // A null previous scene is written as "-", so "active ->a" reads as from nothing to a; a change
  // straight from a to b would read "active a>b".
  int changed = SceneManager::activeSceneChanged.Add(
      [&](Scene* from, Scene* to) { events.push_back("active " + (from ? from->name() : "-") + ">" + to->name()); });
  SceneManager::LoadScene("a");
  SceneManager::LoadScene("b");
  SceneManager::sceneLoaded.Remove(loaded);
  SceneManager::sceneUnloaded.Remove(unloaded);
  SceneManager::activeSceneChanged.Remove(changed);
  // The second load unloads "a" before "b" becomes active, which is why the previous scene is null
  // both times. The scene is made active before its loaded event is sent.
  EXPECT_EQ(events, (std::vector<std::string>{"active ->a", "loaded a", "unloaded a", "active ->b", "loaded b"}));

  struct Marker : Behaviour {};
  GameObject* root = GameObject::Create("root");
  GameObject* hidden = GameObject::Create("hidden", root);
  hidden->SetActive(false);
  hidden->AddComponent<Marker>();
  GameObject::Create("shown", root)->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  // The search upwards begins at the object itself, so it returns the transform of hidden and not
  // that of root.
  EXPECT_EQ(hidden->GetComponentInParent<Transform>(), hidden->transform());

  LogCapture log;
  SceneManager::DontDestroyOnLoad(hidden);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "only works for root objects"));
}

TEST_F(Scenes, OnlyALoadedSceneLeadsAndAnUnloadedOneSaysSo) {
  Scene* a = SceneManager::CreateScene("a");
  Scene* b = SceneManager::CreateScene("b");
  EXPECT_TRUE(SceneManager::SetActiveScene(b));
  EXPECT_EQ(SceneManager::GetActiveScene(), b);
  EXPECT_TRUE(a->isLoaded());
  // The scene is freed once its listeners have run: only they see it unloaded.
  std::vector<bool> loadedWhenUnloaded;
  // The flag is read inside the listener because a must not be used once UnloadScene has returned.
  int unloaded = SceneManager::sceneUnloaded.Add([&](Scene* s) { loadedWhenUnloaded.push_back(s->isLoaded()); });
  SceneManager::UnloadScene(a);
  SceneManager::sceneUnloaded.Remove(unloaded);
  EXPECT_EQ(loadedWhenUnloaded, std::vector<bool>{false});
  EXPECT_FALSE(SceneManager::SetActiveScene(nullptr));
  EXPECT_EQ(SceneManager::GetActiveScene(), b);
}

TEST_F(Scenes, TheFirstComponentInChildrenSkipsInactiveOnesUnlessAsked) {
  struct Marker : Behaviour {};
  GameObject* root = GameObject::Create("root");
  GameObject* hidden = GameObject::Create("hidden", root);
  hidden->SetActive(false);
  Marker* inactive = hidden->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), inactive);
  Marker* shown = GameObject::Create("shown", root)->AddComponent<Marker>();
  // hidden comes first among the children but is passed over, and the search goes on to the next
  // sibling.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), shown);
}

}  // namespace
}  // namespace engine
