#pragma once
// Signatures of published program versions. The publisher signs each program file with a private
// Ed25519 key (brisavent-cli sign); the program carries the matching public key and installs a
// downloaded version only when its signature is good.
//
// What is signed: the text "Brisavent release 1", a line end, the file's name on the server (for
// example brisavent_PV6.7_PDBV1.1_UDBV2.1), a line end and the SHA-512 digest of the file (64
// bytes). The name is part of it, so a signed file cannot be offered as another version.
//
// The signature file (the program file's name with ".sig" added) is one line of text:
//   ed25519 KEYID SIGNATURE
// KEYID: the first 8 bytes of the SHA-256 digest of the raw public key, in hexadecimal (16 digits);
// SIGNATURE: the 64-byte signature in base64.
//
// The private key file is PEM, PKCS #8 ("-----BEGIN PRIVATE KEY-----"), as
// `openssl genpkey -algorithm ed25519` writes it. A public key is given as its 32 raw bytes in
// base64, as `brisavent-cli sign --public-key KEYFILE` prints it.

#include <QByteArray>
#include <QString>

namespace brisavent {

class TReleaseSignature {
public:
    TReleaseSignature() = delete;

    static constexpr int PublicKeySize = 32;
    // The longest signature file read.
    static constexpr int MaxSignatureFile = 4096;

    enum class TCheck {
        Valid,
        Unreadable,  // not a signature file of this form
        OtherKey,    // made with another key than the one given
        Mismatch,    // the key's, but not of this file and name
    };

    // A new private key as PEM; false with Error set when OpenSSL cannot make one.
    static bool NewPrivateKey(QByteArray& Pem, QString& Error);
    // The raw public key of a private key file's PEM; empty with Error set when it is not an
    // Ed25519 private key.
    static QByteArray PublicKeyOf(const QByteArray& PrivatePem, QString& Error);
    // The key's identification as the signature file names it.
    static QByteArray KeyId(const QByteArray& PublicKey);

    // The SHA-512 digest of a file read in pieces; empty with Error set when it cannot be read.
    static QByteArray FileDigest(const QString& Path, QString& Error);
    // The signature file for a program published as Name with that digest; empty with Error set.
    static QByteArray Sign(const QByteArray& PrivatePem, const QString& Name, const QByteArray& Sha512, QString& Error);
    // Whether SignatureFile signs the file published as Name with that digest under PublicKey.
    static TCheck Check(const QByteArray& PublicKey, const QString& Name, const QByteArray& Sha512,
                        const QByteArray& SignatureFile);

private:
    static QByteArray SignedText(const QString& Name, const QByteArray& Sha512);
};

} // namespace brisavent
