#pragma once

#include <QByteArray>

#include <optional>

#include <sys/types.h>

// Who is at the other end of a TCP connection on this machine's loopback
// address. Every user of the machine may connect to 127.0.0.1, so a server
// that hands out one user's data asks this before it answers.
namespace tollix::LoopbackPeer {

// The user owning the peer's socket of the accepted connection descriptor;
// nothing when it cannot be found (the peer is not on this machine, or the
// system answers neither through socket diagnostics nor /proc/net/tcp).
std::optional<uid_t> owner(int socketDescriptor);

// The owner of the socket bound to localPort whose peer is remotePort, both
// on 127.0.0.1, read from a /proc/net/tcp table.
std::optional<uid_t> ownerInTable(const QByteArray &table, quint16 localPort, quint16 remotePort);

} // namespace tollix::LoopbackPeer
