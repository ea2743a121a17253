#pragma once

#include <QByteArray>

// Updates are signed with Ed25519: the signature covers the archive's bytes
// exactly as downloaded.
namespace tollix::UpdateSignature {

inline constexpr qsizetype signatureLength = 64;

// Whether signature is a valid Ed25519 signature of message by the holder of
// the 32-byte publicKey. Any malformed input is simply not valid.
bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

} // namespace tollix::UpdateSignature
