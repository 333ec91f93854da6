// The range where a state's proxy-sized userdata live.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/lua/proxy_arena.h"

namespace engine::lua {
namespace {

constexpr std::size_t kPayload = 32;
constexpr std::size_t kBlock = 72;  // a header of Lua's and the payload

class ProxyArenaTest : public ::testing::Test {
 protected:
  void Learn(std::size_t block) {
    arena.BeginLearning();
    arena.NoteUserdataBlock(block);
    arena.EndLearning(kPayload);
  }
  ProxyArena arena;
};

TEST_F(ProxyArenaTest, TakesOnlyBlocksOfTheLearntSize) {
  EXPECT_EQ(arena.Take(kBlock), nullptr);  // nothing before it has learnt
  arena.NoteUserdataBlock(kBlock);           // outside learning: no effect
  EXPECT_EQ(arena.Take(kBlock), nullptr);
  Learn(kBlock);
  EXPECT_EQ(arena.Take(kBlock + 8), nullptr);
  EXPECT_EQ(arena.Take(kBlock - 8), nullptr);
  void* block = arena.Take(kBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(arena.HoldsBlock(block));
  EXPECT_TRUE(arena.Holds(static_cast<char*>(block) + kBlock - kPayload, kPayload));
  int outside = 0;
  EXPECT_FALSE(arena.HoldsBlock(&outside));
  EXPECT_FALSE(arena.Holds(&outside, sizeof outside));
}

TEST_F(ProxyArenaTest, ABlockSmallerThanThePayloadIsNeverTaken) {
  Learn(kPayload - 1);
  EXPECT_EQ(arena.Take(kPayload - 1), nullptr);
}

TEST_F(ProxyArenaTest, BlocksDoNotOverlapAndComeBackZeroed) {
  Learn(kBlock);
  std::vector<char*> blocks;
  for (int i = 0; i < 100; ++i) {
    auto* block = static_cast<char*>(arena.Take(kBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, kBlock);
    blocks.push_back(block);
  }
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_GE(blocks[i] - blocks[i - 1], static_cast<std::ptrdiff_t>(kBlock));
  for (char* block : blocks) EXPECT_EQ(block[kBlock - 1], 0x5a);  // no later block wrote over it
  arena.Give(blocks[10]);
  arena.Give(blocks[20]);
  // Given back: the payload reads as zero (a proxy mark is gone), and the slot is taken again.
  for (std::size_t k = kBlock - kPayload; k < kBlock; ++k) EXPECT_EQ(blocks[10][k], 0) << k;
  std::vector<char*> again{static_cast<char*>(arena.Take(kBlock)), static_cast<char*>(arena.Take(kBlock))};
  EXPECT_TRUE((again[0] == blocks[20] && again[1] == blocks[10]) || (again[0] == blocks[10] && again[1] == blocks[20]));
  EXPECT_NE(arena.Take(kBlock), blocks[10]);
}

}  // namespace
}  // namespace engine::lua
