#pragma once
// One running program per data folder. The first start holds a lock file in the data folder and
// listens on a local socket named after that folder; a later start finds the lock, asks the
// first one to come forward and ends. A lock left by a program that crashed is taken over: the
// lock file names its process, and a process that is gone holds nothing.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace brisavent {

class TSingleInstance : public QObject {
public:
    explicit TSingleInstance(QString DataDir, QObject* Parent = nullptr);
    ~TSingleInstance() override;

    // True when this process now holds the data folder (making the folder when needed); it then
    // answers later starts. False when another running program holds it.
    bool Acquire();
    // Asks the program that holds the data folder to bring its window forward, and to open File
    // when one is given; true when it confirmed within TimeoutMs.
    bool ActivateRunning(int TimeoutMs = 3000, const QString& File = {}) const;

    // What a later start asks of the holder: bring the window forward and open the file it names
    // (empty when none).
    void SetActivation(std::function<void(const QString& File)> Activate) { v_Activate = std::move(Activate); }

    QString LockFilePath() const;
    // The local socket's name for the data folder (one per user and folder).
    QString ServerName() const;

private:
    QString v_DataDir;
    std::unique_ptr<QLockFile> v_Lock;
    QLocalServer* v_Server = nullptr;
    std::function<void(const QString& File)> v_Activate;
};

} // namespace brisavent
