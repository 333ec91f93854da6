/*
 * Follows assets through destruction, release to an outside owner, adoption and clearing, using
 * Ref to see when each one dies and the store's count to see what it still owns.
 */
#include <gtest/gtest.h>

#include "engine/asset/asset.h"
#include "engine/object/ref.h"

namespace engine {
namespace {

struct Note : Asset {
  explicit Note(std::string name) : Asset(std::move(name)) {}
};

TEST(AssetStore, DestroyingAnAssetFreesItThroughItsOwnerAndClearingFreesTheRest) {
  AssetStore store;
  Note* a = store.Create<Note>("a");
  Ref<Note> b(store.Create<Note>("b"));
  Ref<Note> ra(a);
  Object::DestroyImmediate(a);
  EXPECT_FALSE(ra);
  EXPECT_EQ(store.count(), 1u);
  std::unique_ptr<Asset> taken = store.Release(b.get());
  EXPECT_EQ(store.count(), 0u);
  EXPECT_TRUE(b);  // alive with its new owner
  store.Adopt(std::move(taken));
  store.Clear();
  EXPECT_FALSE(b);
}

}  // namespace
}  // namespace engine
