/*
 * Tracks which movie bytes are loaded and whether they count as playing. SetData comes first,
 * since Play does nothing while the length is zero.
 */
#include "engine/movie/movie_player.h"

#include <algorithm>

namespace engine {

void MoviePlayer::SetData(MovieBlock block, std::int64_t length) {
  block_ = std::move(block);
  std::int64_t size = block_ ? static_cast<std::int64_t>(block_->size()) : 0;
  // Keeps length_ within the block, which data() relies on; a negative length or a null block
  // gives 0.
  length_ = std::clamp<std::int64_t>(length, 0, size);
  status_ = Status::Stop;
}

void MoviePlayer::Play() {
  if (length_ > 0) status_ = Status::Playing;
}

void MoviePlayer::Stop() { status_ = Status::Stop; }

std::span<const std::uint8_t> MoviePlayer::data() const {
  return block_ ? std::span<const std::uint8_t>(block_->data(), static_cast<std::size_t>(length_)) : std::span<const std::uint8_t>();
}

void MovieController::Start() {
  // The player must be filled before this runs, or the movie stays stopped.
  if (playOnStart) player.Play();
}

}  // namespace engine
