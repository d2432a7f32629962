#pragma once
// The server's own TLS identity: on first start it makes a small certificate authority and a
// server certificate signed by it (for "localhost", 127.0.0.1, ::1 and the names it is given), and
// keeps them in its data folder. Clients trust the server by trusting "ca.pem".

#include <QString>
#include <QStringList>

namespace brisavent::backend {

struct TCertificateFiles {
    QString CaCertificate;     // ca.pem: what clients trust
    QString ServerCertificate; // server.pem
    QString ServerKey;         // server-key.pem (owner-only)
};

// Makes the files in Dir unless they are all there already. Throws std::runtime_error when they
// cannot be made or written.
TCertificateFiles EnsureCertificates(const QString& Dir, const QStringList& ExtraHostNames = {});

} // namespace brisavent::backend
