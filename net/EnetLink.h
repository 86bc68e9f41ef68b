// The connection between two games over ENet (UDP): one side hosts on a
// port and waits for one other game, the other joins by address and port.
// Channel 0 carries the inputs unreliably and unsequenced (each packet
// repeats what is not yet acknowledged); channel 1 carries the handshake
// and the control messages reliably and in order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/NetLink.h"
#include "net/NetPacket.h"

struct _ENetHost;
struct _ENetPeer;

constexpr uint16_t DefaultNetPort = 27960;

class EnetLink : public NetLink {
 public:
  EnetLink();
  ~EnetLink() override;
  EnetLink(const EnetLink&) = delete;
  EnetLink& operator=(const EnetLink&) = delete;

  // Waits for one game on this port, at this address of ours ("" for all
  // of them). False when the port cannot be had; Error() says why.
  bool Host(uint16_t port, const std::string& address = "");
  // Starts joining the game at an address and port; Connected() turns true
  // once it answers.
  bool Join(const std::string& address, uint16_t port);
  // Takes what ENet has for us, waiting up to wait_ms for the first of it.
  void Service(uint32_t wait_ms = 0);
  bool Connected() const { return connected_; }
  // The other game went (or never answered a join).
  bool Disconnected() const { return disconnected_; }
  const std::string& Error() const { return error_; }
  // Tells the other game we are going, and lets go of the port.
  void Close();

  void Send(std::span<const uint8_t> bytes, NetChannel channel) override;
  size_t Receive(std::span<uint8_t> into) override;

 private:
  struct TArrived {
    size_t Size = 0;  // as it came; only the first MaxNetPacketBytes are kept
    uint8_t Bytes[MaxNetPacketBytes];
  };
  static constexpr size_t Room = 256;  // packets waiting to be taken; more are dropped

  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false, disconnected_ = false;
  std::string error_;
  TArrived arrived_[Room];
  size_t first_ = 0, count_ = 0;
};
