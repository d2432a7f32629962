/*
 * Hashes and checks portal passwords: HashPassword draws a random salt, runs Derive and writes the
 * scheme name, iteration count, salt and hash in hex joined by '$'; VerifyPassword parses that
 * text back, derives again with the stored salt and count, and compares.
 */
#include "Passwords.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace brisavent::backend {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Caps the iteration count VerifyPassword accepts from a stored text, bounding the CPU one check
// can cost.
constexpr int kMaxIterations = 10'000'000;

QByteArray Derive(const QByteArray& Password, const QByteArray& Salt, int Iterations)
{
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(Password.constData(), int(Password.size()),
                          reinterpret_cast<const unsigned char*>(Salt.constData()), int(Salt.size()), Iterations,
                          EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

} // namespace

QString HashPassword(const QString& Password, int Iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw std::runtime_error("no random bytes for a password salt");
    const QByteArray hash = Derive(Password.toUtf8(), salt, Iterations);
    if (hash.isEmpty())
        throw std::runtime_error("password hashing failed");
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool PasswordCharactersOk(const QString& Password)
{
    return QStringView(Password).isValidUtf16() &&
           std::none_of(Password.begin(), Password.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool VerifyPassword(const QString& Password, const QString& Stored)
{
    if (Password.isEmpty() || !PasswordCharactersOk(Password))
        return false;
    const QStringList parts = Stored.split(u'$');
    if (parts.size() != 4 || parts[0] != u"pbkdf2-sha256")
        return false;
    bool ok = false;
    // Text that is not a whole number sets ok to false and is rejected.
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    // A stored hash of any length but 32 bytes never matches.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = Derive(Password.toUtf8(), salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not reveal how
    // much of the hash matched.
    return actual.size() == kHashBytes && CRYPTO_memcmp(actual.constData(), expected.constData(), kHashBytes) == 0;
}

} // namespace brisavent::backend
