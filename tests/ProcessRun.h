#pragma once
// Runs one of the project's programs as a user or a script would, for black-box tests.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace brisavent::test {

struct TProcessRun {
    int Code = -1;      // exit code; -1 when the program crashed or did not end
    QByteArray Out;
    QString Err;

    QString OutText() const { return QString::fromUtf8(Out); }
    // Standard output without its final line end.
    QString Line() const
    {
        const QString out = OutText();
        return out.endsWith(u'\n') ? out.chopped(1) : out;
    }
    // Each non-empty output line read as a JSON object.
    std::vector<QJsonObject> JsonLines() const
    {
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : Out.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            EXPECT_TRUE(doc.isObject()) << line.toStdString();
            lines.push_back(doc.object());
        }
        return lines;
    }
};

// Environment: the caller's, with Set added (an empty value removes the variable).
inline TProcessRun RunProgram(const QString& Program, const QStringList& Args, const QMap<QString, QString>& Set = {},
                              const QByteArray& Input = {}, const QString& WorkingDir = {}, int TimeoutMs = 120000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = Set.begin(); it != Set.end(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    p.setProcessEnvironment(env);
    if (!WorkingDir.isEmpty())
        p.setWorkingDirectory(WorkingDir);
    p.start(Program, Args);
    if (!Input.isEmpty())
        p.write(Input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(TimeoutMs)) << Program.toStdString() << " " << Args.join(u' ').toStdString();
    TProcessRun run;
    run.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = p.readAllStandardOutput();
    run.Err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Standard output of a document tool on the path (qpdf, pdftotext, pdfimages, pdffonts); a test
// fails when the tool is missing or refuses.
inline QString ToolOutput(const char* Name, const QStringList& Args)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(Name));
    EXPECT_FALSE(path.isEmpty()) << Name << " is missing: install qpdf and poppler-utils";
    const TProcessRun run = RunProgram(path, Args);
    EXPECT_EQ(run.Code, 0) << Name << " " << Args.join(u' ').toStdString() << "\n" << run.Err.toStdString();
    return run.OutText();
}

} // namespace brisavent::test
