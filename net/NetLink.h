// The one connection between two games, as the session sees it: packets
// out on one of two channels, packets in. The real one runs over ENet
// (net/EnetLink.h); tests join two sessions in one process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

enum class NetChannel : uint8_t {
  Inputs,   // may be lost, doubled or come out of order: each packet repeats what is not yet acknowledged
  Reliable  // arrives once and in order while the connection lasts: the handshake and control messages
};

class NetLink {
 public:
  virtual ~NetLink() = default;
  virtual void Send(std::span<const uint8_t> bytes, NetChannel channel) = 0;
  // The next packet that arrived, copied into `into` (cut to its room); its
  // whole size, which may be more than the room; 0 when none is waiting.
  virtual size_t Receive(std::span<uint8_t> into) = 0;
};
