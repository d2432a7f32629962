#pragma once
// Portal passwords, stored salted and hashed with PBKDF2-HMAC-SHA256 (OpenSSL) as
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in hexadecimal).

#include <QString>

namespace brisavent::backend {

inline constexpr int kPasswordIterations = 120000;

// A new hash of Password with a fresh random salt. Throws std::runtime_error when the system
// cannot give random bytes.
QString HashPassword(const QString& Password, int Iterations = kPasswordIterations);
// True when Password matches Stored; a malformed Stored text never matches, nor does a password
// that is empty or fails PasswordCharactersOk.
bool VerifyPassword(const QString& Password, const QString& Stored);

// True when every character of Password may be part of a password: valid UTF-16 (a lone surrogate
// would not survive the conversion to UTF-8 unchanged, so two passwords would hash alike) and no
// control character (HMAC pads a short key with zero bytes, so trailing NULs would vanish). What
// is hashed is then exactly the password's UTF-8 bytes.
bool PasswordCharactersOk(const QString& Password);

} // namespace brisavent::backend
