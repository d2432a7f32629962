#include "ReleaseSignature.h"

#include "RegularFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace brisavent {

namespace {

constexpr int kSignatureSize = 64;
constexpr int kKeyIdBytes = 8;

struct TFreeKey {
    void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct TFreeContext {
    void operator()(EVP_PKEY_CTX* Context) const { EVP_PKEY_CTX_free(Context); }
};
struct TFreeDigest {
    void operator()(EVP_MD_CTX* Context) const { EVP_MD_CTX_free(Context); }
};
struct TFreeBio {
    void operator()(BIO* Bio) const { BIO_free(Bio); }
};
using TKey = std::unique_ptr<EVP_PKEY, TFreeKey>;

// OpenSSL's last error as text, and its queue emptied.
QString OpenSslError(const char* What)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    char text[256] = {};
    if (code != 0)
        ERR_error_string_n(code, text, sizeof text);
    return code != 0 ? QStringLiteral("%1: %2").arg(QLatin1String(What), QLatin1String(text)) : QLatin1String(What);
}

TKey ReadPrivateKey(const QByteArray& Pem, QString& Error)
{
    std::unique_ptr<BIO, TFreeBio> bio(BIO_new_mem_buf(Pem.constData(), int(Pem.size())));
    TKey key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key) {
        Error = OpenSslError("not a PEM private key");
        return nullptr;
    }
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        Error = QStringLiteral("the key is not an Ed25519 key");
        return nullptr;
    }
    return key;
}

QByteArray RawPublicKey(EVP_PKEY* Key, QString& Error)
{
    QByteArray raw(TReleaseSignature::PublicKeySize, '\0');
    size_t size = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(Key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 ||
        size != size_t(TReleaseSignature::PublicKeySize)) {
        Error = OpenSslError("cannot read the public key");
        return {};
    }
    return raw;
}

} // namespace

bool TReleaseSignature::NewPrivateKey(QByteArray& Pem, QString& Error)
{
    std::unique_ptr<EVP_PKEY_CTX, TFreeContext> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1) {
        Error = OpenSslError("cannot make a key");
        return false;
    }
    const TKey key(made);
    std::unique_ptr<BIO, TFreeBio> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        Error = OpenSslError("cannot write the key");
        return false;
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    Pem = QByteArray(data, qsizetype(size));
    return true;
}

QByteArray TReleaseSignature::PublicKeyOf(const QByteArray& PrivatePem, QString& Error)
{
    const TKey key = ReadPrivateKey(PrivatePem, Error);
    return key ? RawPublicKey(key.get(), Error) : QByteArray();
}

QByteArray TReleaseSignature::KeyId(const QByteArray& PublicKey)
{
    return QCryptographicHash::hash(PublicKey, QCryptographicHash::Sha256).left(kKeyIdBytes).toHex();
}

QByteArray TReleaseSignature::FileDigest(const QString& Path, QString& Error)
{
    QFile file;
    if (platform::OpenRegularFile(file, Path) != platform::TOpenResult::Opened) {
        Error = QStringLiteral("cannot read %1: not a regular file that can be opened").arg(Path);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha512);
    if (!hash.addData(&file)) {
        Error = QStringLiteral("cannot read %1: %2").arg(Path, file.errorString());
        return {};
    }
    return hash.result();
}

QByteArray TReleaseSignature::SignedText(const QString& Name, const QByteArray& Sha512)
{
    return QByteArrayLiteral("Brisavent release 1\n") + Name.toUtf8() + '\n' + Sha512;
}

QByteArray TReleaseSignature::Sign(const QByteArray& PrivatePem, const QString& Name, const QByteArray& Sha512, QString& Error)
{
    const TKey key = ReadPrivateKey(PrivatePem, Error);
    const QByteArray publicKey = key ? RawPublicKey(key.get(), Error) : QByteArray();
    if (publicKey.isEmpty())
        return {};
    const QByteArray text = SignedText(Name, Sha512);
    std::unique_ptr<EVP_MD_CTX, TFreeDigest> context(EVP_MD_CTX_new());
    QByteArray signature(kSignatureSize, '\0');
    size_t size = size_t(signature.size());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size())) != 1 ||
        size != size_t(kSignatureSize)) {
        Error = OpenSslError("cannot sign");
        return {};
    }
    return "ed25519 " + KeyId(publicKey) + ' ' + signature.toBase64() + '\n';
}

TReleaseSignature::TCheck TReleaseSignature::Check(const QByteArray& PublicKey, const QString& Name,
                                                   const QByteArray& Sha512, const QByteArray& SignatureFile)
{
    if (SignatureFile.size() > MaxSignatureFile)
        return TCheck::Unreadable;
    const QList<QByteArray> parts = SignatureFile.trimmed().split(' ');
    if (parts.size() != 3 || parts[0] != "ed25519" || parts[1].size() != 2 * kKeyIdBytes)
        return TCheck::Unreadable;
    const auto decoded = QByteArray::fromBase64Encoding(parts[2], QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSignatureSize)
        return TCheck::Unreadable;
    if (PublicKey.size() != PublicKeySize || parts[1].toLower() != KeyId(PublicKey))
        return TCheck::OtherKey;
    const TKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                               reinterpret_cast<const unsigned char*>(PublicKey.constData()),
                                               size_t(PublicKey.size())));
    std::unique_ptr<EVP_MD_CTX, TFreeDigest> context(EVP_MD_CTX_new());
    const QByteArray text = SignedText(Name, Sha512);
    const bool good = key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                                       size_t(decoded.decoded.size()),
                                       reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size())) == 1;
    ERR_clear_error();
    return good ? TCheck::Valid : TCheck::Mismatch;
}

} // namespace brisavent
