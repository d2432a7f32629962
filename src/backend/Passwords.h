#pragma once
// Portal passwords, stored salted and hashed with PBKDF2-HMAC-SHA256 (OpenSSL) as
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in hexadecimal).

#include <QString>

namespace brisavent::backend {

inline constexpr int kPasswordIterations = 120000;

// A new hash of Password with a fresh random salt. Throws std::runtime_error when the system
// cannot give random bytes.
QString HashPassword(const QString& Password, int Iterations = kPasswordIterations);
// True when Password matches Stored; a malformed Stored text never matches.
bool VerifyPassword(const QString& Password, const QString& Stored);

} // namespace brisavent::backend
