#include "Certificates.h"

#include "FileDBAccess.h"

#include <QFile>
#include <QHostAddress>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace brisavent::backend {

namespace {

struct TFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using TKey = std::unique_ptr<EVP_PKEY, TFree>;
using TCert = std::unique_ptr<X509, TFree>;

void Check(bool Ok, const char* What)
{
    if (!Ok)
        throw std::runtime_error(std::string("cannot make the server certificate: ") + What);
}

TKey NewKey()
{
    TKey key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* Cert, X509* Issuer, int Nid, const std::string& Value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, Issuer, Cert, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, TFree> ext(X509V3_EXT_conf_nid(nullptr, &ctx, Nid, Value.c_str()));
    Check(ext && X509_add_ext(Cert, ext.get(), -1) == 1, "extension");
}

TCert NewCertificate(EVP_PKEY* Key, const char* CommonName, X509* Issuer, long Days)
{
    TCert cert(X509_new());
    Check(cert != nullptr, "allocation");
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial) == 1, "serial number");
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    Check(bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) != nullptr, "serial number");
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), Days * 24 * 3600);
    X509_set_pubkey(cert.get(), Key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Delmaro Brisavent server"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(CommonName), -1, -1, 0);
    X509_set_issuer_name(cert.get(), Issuer ? X509_get_subject_name(Issuer) : name);
    return cert;
}

QByteArray Pem(const std::function<int(BIO*)>& Write)
{
    std::unique_ptr<BIO, TFree> bio(BIO_new(BIO_s_mem()));
    Check(bio && Write(bio.get()) == 1, "PEM encoding");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

void WriteFile(const QString& Path, const QByteArray& Bytes, bool Secret)
{
    const QFileDevice::Permissions secret = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!WriteFileAtomically(Path, Bytes, nullptr, Secret ? secret : QFileDevice::Permissions{}))
        throw std::runtime_error("cannot write " + Path.toStdString());
}

} // namespace

TCertificateFiles EnsureCertificates(const QString& Dir, const QStringList& ExtraHostNames)
{
    TCertificateFiles files{Dir + QStringLiteral("/ca.pem"), Dir + QStringLiteral("/server.pem"),
                            Dir + QStringLiteral("/server-key.pem")};
    if (QFile::exists(files.CaCertificate) && QFile::exists(files.ServerCertificate) && QFile::exists(files.ServerKey))
        return files;

    TKey caKey = NewKey();
    TCert ca = NewCertificate(caKey.get(), "Brisavent server CA", nullptr, 3650);
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    Check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

    std::string alt = "DNS:localhost,IP:127.0.0.1,IP:::1";
    for (const QString& host : ExtraHostNames) {
        if (host.isEmpty() || host.contains(u',') || host == u"localhost")
            continue;
        const QHostAddress address(host);
        alt += (address.isNull() ? ",DNS:" : ",IP:") + host.toStdString();
    }
    TKey key = NewKey();
    TCert cert = NewCertificate(key.get(), "localhost", ca.get(), 825);
    AddExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), ca.get(), NID_subject_alt_name, alt);
    AddExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    Check(X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

    // The CA's key is not kept: nothing else is ever signed with it.
    WriteFile(files.ServerKey, Pem([&](BIO* b) { return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr); }), true);
    WriteFile(files.ServerCertificate, Pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); }), false);
    WriteFile(files.CaCertificate, Pem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); }), false);
    return files;
}

} // namespace brisavent::backend
