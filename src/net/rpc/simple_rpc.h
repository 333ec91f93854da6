#pragma once
// The game-server client. It owns the connection and is its handler: it cuts the received
// bytes into frames, decodes and inflates their bodies and hands them, in arrival order, to
// `OnRecievedMsg` once per frame; outgoing messages are framed, coded and batched into one send
// call as the socket takes them. Pairing answers with requests is the scripts' business.
//
// How the edges behave:
// - A frame length outside [20, receive limit] cannot be framed: the error is logged and the
//   connection closed with OnDisconnectEvent, so it never stalls.
// - The peer closing its side (a read of end of stream) closes the connection the same way.
// - A new connection starts a new byte stream: bytes left in either buffer are dropped.
// - `Send` does not record its packet in `_lastPacket`: repeating a request after a reopen could
//   apply it twice on the server.
// - The heartbeat gate opens once a key seed is set (EncryptHelper.SetKey) while connected; the
//   silence rule measures from the last heartbeat answer (from the gate's opening before the
//   first answer).
// - A packet that can never fit the send buffer is refused with an error when it is queued.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/bytes.h"
#include "net/codec/packet.h"
#include "net/socket/socket_conn.h"

namespace Quill::Net::Simple {

class SimpleRPC : public ISocketHandler {
 public:
  static inline std::int32_t RECV_BUFF_SIZE = 65536;
  static inline std::int32_t SEND_BUFF_SIZE = 65536;
  static constexpr std::int32_t HEAD_SIZE = Packet::HEAD_SIZE;
  static constexpr float HEART_BEAT_INTERVAL = 5.0f;
  static inline float CONNECTION_TIMEOUT = 30;

  // Both buffer sizes: buffers already made keep theirs, the frame limit follows at once.
  static void SetBufferSize(std::int32_t size);
  static void SetTimeOut(float timeout) { CONNECTION_TIMEOUT = timeout; }

  explicit SimpleRPC(std::string name);
  SimpleRPC(const SimpleRPC&) = delete;
  SimpleRPC& operator=(const SimpleRPC&) = delete;

  // Makes the connection and both buffers; the argument is not used.
  void Init(const std::string& encryptKey);

  const std::string& Name() const { return _name; }
  const std::string& IP() const { return _ip; }
  std::int32_t Port() const { return _port; }
  float DelayTime() const { return static_cast<float>(_heartBeatDelay); }
  bool IsConnected() const;
  bool IsConnecting() const;
  ESocketState State() const { return _sockConn ? _sockConn->State() : ESocketState::Disconnected; }

  void SetPacketHeadInfo(std::int64_t Uid, std::int32_t Sid) { netUserInfo = {Uid, Sid}; }
  void Connect(const std::string& ip, std::int32_t port);
  // Throws "cannot reconnect, last EndPoint is null" when no open has succeeded yet.
  void Reconnect(bool lastReqRecall);
  void SetConnectAction(std::function<void()> onConnect, std::function<void()> onDisconnect);
  // Closes any earlier connection without an event; an empty callback keeps the earlier one.
  void TryConnectCall(const std::string& ip, std::int32_t port, std::function<void()> onConnect,
                      std::function<void()> onDisconnect);
  void Disconnect(bool ignoreEvent);
  // Codes `buffer` in place when a key is set and queues it; not connected, it is dropped and
  // the connection closed with OnDisconnectEvent.
  void Send(std::int32_t cmd, std::optional<Bytes> buffer);
  void SendPacket(Packet pack);
  // Poll, delivery, heartbeat.
  void Update();
  void HeartBeatCallBack();
  void HeartBeatReset();

  bool IsHeartBeatOpen = false;
  NetUserInfo netUserInfo;
  std::function<void()> OnConnectEvent;
  std::function<void()> OnReconnectEvent;
  std::function<void()> OnDisconnectEvent;
  std::function<void(std::int32_t, std::optional<Bytes>)> OnRecievedMsg;

  void OnConnect() override;
  void OnReconnect() override;
  void OnDisconnect() override;
  void OnRecv() override;
  void OnSend() override;
  void OnError() override {}
  void OnException(const engine::SocketException& se) override;

 private:
  bool Queue(Packet pack);
  // Cuts every whole frame out of the receive buffer; false when the stream cannot be framed.
  bool Frame();
  void Deliver();
  void HeartBeat();
  // A new byte stream: nothing of the old one may be read or written on it.
  void NewStream();

  std::string _name;
  std::string _ip;
  std::int32_t _port = 0;
  std::unique_ptr<SocketConn> _sockConn;
  std::int32_t _sendSize = 0;
  std::int32_t _recvSize = 0;
  Bytes _sendBuffer;
  Bytes _recvBuffer;
  double _heartBeatSendTime = -1;
  double _heartBeatRecvTime = -1;
  double _heartBeatDelay = -1;
  // Where the silence rule measures from; -1 until the gate opens.
  double _heartBeatSilenceFrom = -1;
  std::deque<Packet> _sendQueue;
  std::deque<Packet> _recvQueue;
  std::optional<Packet> _lastPacket;
  bool _encryptKeyInited = false;
};

}  // namespace Quill::Net::Simple
