/*
 * Answers framed requests from one poll loop on its own thread. The constructor opens the
 * listening socket and the wake descriptor before it starts the thread on Serve, which then has
 * the client list to itself until Stop has woken and joined it. Bytes go from recv into a client's
 * input buffer, are cut into frames, decoded, answered through Queue into the output buffer and
 * sent from there. The frame counter is atomic because framesServed may be called from another
 * thread meanwhile.
 */
#include "game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <list>
#include <stdexcept>
#include <vector>

#include "net/codec/big_endian_helper.h"
#include "net/codec/encrypt_helper.h"
#include "net/codec/packet.h"

namespace quill::tools {
namespace {

using Quill::Net::BigEndianHelper;
using Quill::Net::EncryptHelper;
using Quill::Net::Simple::Packet;

// `in` keeps received bytes that do not make a whole frame yet; the first `outSent` bytes of `out`
// have already gone to the socket. There is no destructor, so whoever drops a Client must close
// `fd` first.
struct Client {
  int fd = -1;
  std::string in;
  std::string out;
  std::size_t outSent = 0;
};

// `length` counts the head itself, so a body of 5 bytes is announced as HEAD_SIZE + 5.
std::string Header(std::int32_t length, std::int32_t cmd) {
  std::string head(Packet::HEAD_SIZE, '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(head.data());
  BigEndianHelper::WriteInt32(length, at);
  BigEndianHelper::WriteInt32(cmd, at + 4);
  return head;
}

std::string Compress(const std::string& body) {
  // compressBound gives the worst case; compress then overwrites `size` with the real length,
  // which the resize below relies on.
  uLongf size = compressBound(body.size());
  std::string out(size, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.data()), body.size()) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

}  // namespace

struct GameServer::Impl {
  int listener = -1;
  int wake = -1;
  std::list<Client> clients;
  std::array<std::uint8_t, 4> key{};
  bool coding = false;

  // XOR undoes itself, so Serve decodes requests and Queue encodes answers with this one method.
  void Code(std::string& body) const {
    if (coding) EncryptHelper::XorBlocks(reinterpret_cast<std::uint8_t*>(body.data()), body.size(), key);
  }
  // Takes the body by value because coding changes it in place. The head stays uncoded, and
  // nothing is sent here: Serve does that.
  void Queue(Client& c, std::int32_t cmd, std::string body) const {
    Code(body);
    c.out += Header(static_cast<std::int32_t>(Packet::HEAD_SIZE + body.size()), cmd);
    c.out += body;
  }
};

GameServer::GameServer(GameServerOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  if (options_.keySeed != 0) {
    impl_->key = EncryptHelper::DeriveKeyBytes(options_.keySeed, options_.keyPrefix);
    impl_->coding = true;
  }
  impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int yes = 1;
  ::setsockopt(impl_->listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(options_.port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // getsockname replaces the requested port in `address` with the bound one, which is how port 0
  // turns into a real number for `port_`.
  if (impl_->listener < 0 || ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(impl_->listener, 64) != 0 ||
      ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Copied before close, which may change errno. A throwing constructor runs no destructor, so
    // the socket is closed by hand.
    std::string reason = std::strerror(errno);
    if (impl_->listener >= 0) ::close(impl_->listener);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " + reason);
  }
  port_ = ntohs(address.sin_port);
  impl_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Started last, since Serve reads the key and both descriptors without a lock.
  thread_ = std::thread([this] { Serve(); });
}

GameServer::~GameServer() { Stop(); }

void GameServer::Stop() {
  // After the first join the thread is no longer joinable, so a destructor that follows an
  // explicit Stop closes nothing twice.
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  // A non-zero eventfd counter makes `wake` readable, which ends the endless poll in Serve.
  [[maybe_unused]] ssize_t written = ::write(impl_->wake, &one, sizeof one);
  thread_.join();
  for (Client& c : impl_->clients) ::close(c.fd);
  impl_->clients.clear();
  ::close(impl_->listener);
  ::close(impl_->wake);
}

void GameServer::Serve() {
  Impl& s = *impl_;
  auto say = [this](const std::string& line) {
    if (!options_.verbose) return;
    std::printf("quill serve: %s\n", line.c_str());
    std::fflush(stdout);
  };
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    fds.push_back({s.wake, POLLIN, 0});
    fds.push_back({s.listener, POLLIN, 0});
    // POLLOUT is asked for only while bytes are waiting; an idle socket is nearly always writable
    // and would keep the loop spinning.
    for (Client& c : s.clients) fds.push_back({c.fd, static_cast<short>(POLLIN | (c.out.size() > c.outSent ? POLLOUT : 0)), 0});
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents) return;
    std::size_t index = 2;
    // `index` advances even when a client is erased, so entry 2 + n stays paired with the n-th
    // client polled.
    for (auto it = s.clients.begin(); it != s.clients.end(); ++index) {
      Client& c = *it;
      const short events = fds[index].revents;
      bool closed = false;
      if (events & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[65536];
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          c.in.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          closed = true;
        }
      }
      // Every whole frame in, one answer out.
      std::size_t at = 0;
      while (!closed && c.in.size() - at >= static_cast<std::size_t>(Packet::HEAD_SIZE)) {
        const auto* frame = reinterpret_cast<const std::uint8_t*>(c.in.data() + at);
        const std::int32_t length = BigEndianHelper::ReadInt32(frame);
        if (length < Packet::HEAD_SIZE || length > MAX_FRAME) {
          say("a frame of length " + std::to_string(length) + " cannot be; closing the connection");
          closed = true;
          break;
        }
        // The rest of this frame has yet to arrive; what is here stays in `in` for a later round.
        if (c.in.size() - at < static_cast<std::size_t>(length)) break;
        const std::int32_t cmd = BigEndianHelper::ReadInt32(frame + 4);
        std::string body = c.in.substr(at + Packet::HEAD_SIZE, static_cast<std::size_t>(length - Packet::HEAD_SIZE));
        s.Code(body);
        at += static_cast<std::size_t>(length);
        if (cmd == COMPRESS_CMD) {
          s.Queue(c, COMPRESS_CMD + Packet::COMPRESS_MARK, Compress(body));
        } else {
          s.Queue(c, cmd, std::move(body));
        }
        ++served_;
      }
      // Answered frames are removed in one go, not by shifting the buffer for each.
      c.in.erase(0, at);
      if (!closed && c.out.size() > c.outSent) {
        // May take only part of the bytes; `outSent` remembers how far it got. MSG_NOSIGNAL turns
        // a vanished peer into an error instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
        if (n > 0) c.outSent += static_cast<std::size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != EINTR) closed = true;
        if (c.outSent == c.out.size()) {
          c.out.clear();
          c.outSent = 0;
        }
      }
      if (closed) {
        ::close(c.fd);
        it = s.clients.erase(it);
        say("client disconnected");
      } else {
        ++it;
      }
    }
    // Accepted last, so the poll entries above match the clients they were made for.
    if (fds[1].revents & POLLIN) {
      int fd = ::accept4(s.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Client& c = s.clients.emplace_back();
        c.fd = fd;
        std::string seed(reinterpret_cast<const char*>(BigEndianHelper::GetBytes(options_.keySeed).data()), 8);
        // Bypasses Queue so that the seed goes out uncoded; the next round sees unsent bytes and
        // polls for POLLOUT.
        c.out = Header(Packet::HEAD_SIZE + 8, KEY_SEED_CMD) + seed;
        say("client connected; key seed " + std::to_string(options_.keySeed));
      }
    }
  }
}

}  // namespace quill::tools
