// brisavent-cli sign: the publisher's signatures of program versions (see ReleaseSignature.h).
//   sign --new-key KEYFILE           makes a private key (PEM, mode 0600) and prints its public key
//   sign --public-key KEYFILE        prints the public key of a private key file
//   sign --key KEYFILE FILE [--name NAME]
//                                    writes FILE.sig: the signature of FILE published as NAME
//                                    (FILE's own name by default)
// The public key printed is what a build takes as BRISAVENT_RELEASE_KEY.

#include "Commands.h"

#include "RegularFile.h"
#include "ReleaseSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace brisavent::cli {

namespace {

const QString kSignUsage = QStringLiteral("sign --key KEYFILE FILE [--name NAME] | sign --new-key KEYFILE | sign --public-key KEYFILE");
// A private key file is a few hundred bytes; anything much larger is not one.
constexpr qint64 kMaxKeyFile = 64 * 1024;

void PrintJson(const QJsonObject& Object)
{
    Print(QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Indented)).trimmed());
}

// The PEM of the private key file Path; false after a message when it cannot be read.
bool ReadKeyFile(const QString& Path, QByteArray& Pem)
{
    QFile file;
    if (platform::OpenRegularFile(file, Path) != platform::TOpenResult::Opened)
        return Fail(QStringLiteral("cannot read the key file %1: not a regular file that can be opened").arg(Path)), false;
    if (file.size() > kMaxKeyFile)
        return Fail(QStringLiteral("%1 is not a key file: it is larger than %2 bytes").arg(Path).arg(kMaxKeyFile)), false;
    Pem = file.readAll();
    return true;
}

QJsonObject KeyObject(const QByteArray& PublicKey)
{
    return {{QStringLiteral("publicKey"), QString::fromLatin1(PublicKey.toBase64())},
            {QStringLiteral("keyId"), QString::fromLatin1(TReleaseSignature::KeyId(PublicKey))}};
}

int NewKey(const QString& Path)
{
    QByteArray pem;
    QString error;
    if (!TReleaseSignature::NewPrivateKey(pem, error))
        return Fail(error);
    const QByteArray publicKey = TReleaseSignature::PublicKeyOf(pem, error);
    if (publicKey.isEmpty())
        return Fail(error);
    // Never over an existing file (a key lost is every installed program's updates lost), and
    // readable by its owner alone from the start.
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(QStringLiteral("cannot make the key file %1: %2 (an existing file is never replaced)").arg(Path, file.errorString()),
                    QFileInfo::exists(Path) || QFileInfo(Path).isSymLink() ? 2 : 1);
    if (file.write(pem) != pem.size() || !file.flush()) {
        const QString why = file.errorString();
        file.remove();
        return Fail(QStringLiteral("cannot write the key file %1: %2").arg(Path, why));
    }
    QJsonObject out = KeyObject(publicKey);
    out.insert(QStringLiteral("key"), Path);
    PrintJson(out);
    return 0;
}

int PublicKey(const QString& Path)
{
    QByteArray pem;
    if (!ReadKeyFile(Path, pem))
        return 1;
    QString error;
    const QByteArray publicKey = TReleaseSignature::PublicKeyOf(pem, error);
    if (publicKey.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(Path, error));
    PrintJson(KeyObject(publicKey));
    return 0;
}

int SignFile(const QString& KeyPath, const QString& Path, QString Name)
{
    if (Name.isEmpty())
        Name = QFileInfo(Path).fileName();
    if (Name.contains(u'/') || Name == u"." || Name == u"..")
        return Fail(QStringLiteral("the name %1 is not a file name").arg(Name), 2);
    const QString signaturePath = Path + QStringLiteral(".sig");
    if (const int refused = CheckOutput(signaturePath, {Path, KeyPath}))
        return refused;
    QByteArray pem;
    if (!ReadKeyFile(KeyPath, pem))
        return 1;
    QString error;
    const QByteArray digest = TReleaseSignature::FileDigest(Path, error);
    if (digest.isEmpty())
        return Fail(error);
    const QByteArray signature = TReleaseSignature::Sign(pem, Name, digest, error);
    if (signature.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(KeyPath, error));
    QSaveFile file(signaturePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(signature) != signature.size() || !file.commit())
        return Fail(QStringLiteral("cannot write %1: %2").arg(signaturePath, file.errorString()));
    QJsonObject out = KeyObject(TReleaseSignature::PublicKeyOf(pem, error));
    out.insert(QStringLiteral("file"), Path);
    out.insert(QStringLiteral("name"), Name);
    out.insert(QStringLiteral("signature"), signaturePath);
    PrintJson(out);
    return 0;
}

int Sign(const QStringList& Args)
{
    if (Args.size() == 2 && Args[0] == u"--new-key")
        return NewKey(Args[1]);
    if (Args.size() == 2 && Args[0] == u"--public-key")
        return PublicKey(Args[1]);
    QString key, file, name;
    for (int i = 0; i < Args.size(); ++i) {
        if (Args[i] == u"--key" && i + 1 < Args.size() && key.isEmpty())
            key = Args[++i];
        else if (Args[i] == u"--name" && i + 1 < Args.size() && name.isEmpty())
            name = Args[++i];
        else if (!Args[i].startsWith(QLatin1String("--")) && file.isEmpty())
            file = Args[i];
        else
            return UsageError(kSignUsage);
    }
    if (key.isEmpty() || file.isEmpty())
        return UsageError(kSignUsage);
    return SignFile(key, file, name);
}

} // namespace

std::vector<TCommand> SignCommands()
{
    return {{QStringLiteral("sign"), kSignUsage, Sign}};
}

} // namespace brisavent::cli
