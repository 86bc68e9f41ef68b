/*
 * Runs one ENet host with at most one peer behind the NetLink calls. Host or Join opens it,
 * Service turns ENet's events into the two flags and a ring of arrived packets, and Receive hands
 * those out oldest first. Send drops its bytes until Service has seen the connection made, so a
 * joining or hosting caller has to keep servicing first. Host and Join both begin with Close,
 * which clears the peer, the flags and the ring of an earlier connection.
 */
#include "net/EnetLink.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t ChannelCount = 2;
constexpr uint32_t CloseWaitMs = 100;

// ENet keeps no state of its own between initialisations on the systems
// we build for; once per run is enough.
bool EnetReady() {
  // The first call's result is kept for the whole run, a failure included.
  static const bool ready = enet_initialize() == 0;
  return ready;
}

bool SetAddress(ENetAddress& a, const std::string& text, uint16_t port) {
  a.host = ENET_HOST_ANY;
  a.port = port;
  // An empty text keeps ENET_HOST_ANY and needs no lookup; Join has to turn an empty address away
  // itself.
  return text.empty() || enet_address_set_host(&a, text.c_str()) == 0;
}

}  // namespace

EnetLink::EnetLink() = default;

EnetLink::~EnetLink() { Close(); }

bool EnetLink::Host(uint16_t port, const std::string& address) {
  Close();
  ENetAddress a;
  if (!EnetReady() || !SetAddress(a, address, port)) {
    error_ = "Cannot use the address " + address;
    return false;
  }
  // One other game, and nobody else.
  host_ = enet_host_create(&a, 1, ChannelCount, 0, 0);
  if (!host_) error_ = "Port " + std::to_string(port) + " is in use";
  return host_ != nullptr;
}

bool EnetLink::Join(const std::string& address, uint16_t port) {
  Close();
  ENetAddress a;
  if (!EnetReady() || !SetAddress(a, address, port) || address.empty()) {
    error_ = "Cannot find the address " + address;
    return false;
  }
  // No address of our own, so nobody can connect to this host. peer_ is set before the other side
  // answers, which is why connected_ is kept apart from it.
  host_ = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
  if (host_) peer_ = enet_host_connect(host_, &a, ChannelCount, 0);
  if (!peer_) error_ = "Cannot start a connection";
  return peer_ != nullptr;
}

void EnetLink::Service(uint32_t wait_ms) {
  if (!host_) return;
  ENetEvent e;
  // Everything waiting, then no more: a bounded number of events a call.
  for (int n = 0; n < 1024 && enet_host_service(host_, &e, n == 0 ? wait_ms : 0) > 0; ++n) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // After Join peer_ is the one we asked for; after Host it is null and the first to connect
        // takes it.
        if (peer_ && e.peer != peer_) {
          enet_peer_reset(e.peer);
          break;
        }
        peer_ = e.peer;
        connected_ = true;
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (e.peer == peer_) {
          connected_ = false;
          disconnected_ = true;
          peer_ = nullptr;
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        // The free slot wraps round: first_ 250 and count_ 10 give 260 % 256 = 4. When the ring is
        // full the newest packet is the one lost.
        if (count_ < Room) {
          TArrived& a = arrived_[(first_ + count_) % Room];
          a.Size = e.packet->dataLength;
          std::memcpy(a.Bytes, e.packet->data, std::min(a.Size, sizeof a.Bytes));
          count_ += 1;
        }
        enet_packet_destroy(e.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

void EnetLink::Send(std::span<const uint8_t> bytes, NetChannel channel) {
  if (!peer_ || !connected_) return;
  const bool reliable = channel == NetChannel::Reliable;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (!packet) return;
  // ENet owns the packet once it is queued; after a failed send it is still ours to free.
  if (enet_peer_send(peer_, reliable ? 1 : 0, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(host_);
}

size_t EnetLink::Receive(std::span<uint8_t> into) {
  // Polls ENet only when the ring is empty, so packets already taken keep their order.
  if (count_ == 0) Service(0);
  if (count_ == 0) return 0;
  const TArrived& a = arrived_[first_];
  std::memcpy(into.data(), a.Bytes, std::min({a.Size, into.size(), sizeof a.Bytes}));
  first_ = (first_ + 1) % Room;
  count_ -= 1;
  return a.Size;
}

void EnetLink::Close() {
  if (peer_ && connected_) {
    enet_peer_disconnect(peer_, 0);
    // A moment for the other game to hear it; it finds out anyway once
    // nothing more comes.
    ENetEvent e;
    for (int n = 0; n < 64 && enet_host_service(host_, &e, n == 0 ? CloseWaitMs : 0) > 0; ++n)
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
  }
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = disconnected_ = false;
  first_ = count_ = 0;
}
