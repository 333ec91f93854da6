/*
 * Keeps an upload's content together with the callback that belongs to it.
 */
#pragma once
// One voice message waiting for its upload: a plain record.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct UpLoadingData {
  std::string ClipName;
  std::int32_t time = 0;
  std::string token;
  std::vector<std::uint8_t> Bytes;
  std::function<void(std::string)> CallBack;

  UpLoadingData() = default;
  // Arguments arrive by value and are moved into the fields; in `time(time)` the outer name is the
  // field, the inner one the parameter.
  UpLoadingData(std::string name, std::int32_t time, std::string token, std::vector<std::uint8_t> bytes, std::function<void(std::string)> callBack)
      : ClipName(std::move(name)), time(time), token(std::move(token)), Bytes(std::move(bytes)), CallBack(std::move(callBack)) {}
};
