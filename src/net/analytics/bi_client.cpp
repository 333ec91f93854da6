/*
 * Keeps at most one UDP client, replaced by each connect call, and turns socket exceptions from
 * connecting and sending into log lines.
 */
#include "net/analytics/bi_client.h"

#include "engine/log/log.h"

void BIClient::Connect(const std::string& ip, std::int32_t port) {
  Close();
  client = std::make_unique<engine::UdpClient>();
  // Checked after the new client is stored, so a refused address leaves an unconnected client and
  // a later Send goes past the null check.
  if (!engine::UdpClient::IsNumericAddress(ip)) {
    engine::Debug::LogError("IPAddress parse field : " + ip);
    return;
  }
  try {
    client->Connect(ip, port);
  } catch (const engine::SocketException& e) {
    engine::Debug::LogError(e.what());
  }
}

void BIClient::ConnectByHostName(const std::string& hostName, std::int32_t port) {
  Close();
  client = std::make_unique<engine::UdpClient>();
  try {
    client->Connect(hostName, port);
  } catch (const engine::SocketException& e) {
    engine::Debug::LogError(e.what());
  }
}

void BIClient::SendBIData(const std::string& info) {
  _sendBuffer.assign(1, 1);
  _sendBuffer.insert(_sendBuffer.end(), info.begin(), info.end());
  Send(_sendBuffer);
}

void BIClient::Send(const Bytes& dgram) {
  try {
    // Thrown inside the try so that a missing client is logged like a socket failure.
    if (!client) throw engine::SocketException(engine::SocketException::NotConnected, "BIClient: no client; call Connect first");
    client->Send(dgram.data(), dgram.size());
  } catch (const engine::SocketException& e) {
    engine::Debug::LogError(e.what());
  }
}

void BIClient::Close() {
  if (client) client->Close();
  client.reset();
}
