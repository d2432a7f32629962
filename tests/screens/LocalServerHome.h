#pragma once
// A desktop of its own for a window that starts its local server: data and configuration folders
// in a temporary home, the server program of this build, English; everything the window changed
// in the process (folders, cursor, message source) is restored when it goes.

#include "MsgManager.h"
#include "PreferenceStores.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace brisavent::test {

class TLocalServerHome {
public:
    TLocalServerHome()
        : v_Data(qgetenv("XDG_DATA_HOME")), v_Config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(v_Home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(v_Home.filePath(QStringLiteral("config"))));
        qputenv("BRISAVENT_SERVER_PROGRAM", BRISAVENT_SERVER);
        qunsetenv("BRISAVENT_PRODUCT_SERVER");
        TPreferences::SetLanguage(QStringLiteral("en"));
    }
    ~TLocalServerHome()
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        TBaseMsg::SetLoadFunction(nullptr);
        qputenv("XDG_DATA_HOME", v_Data);
        qputenv("XDG_CONFIG_HOME", v_Config);
        qunsetenv("BRISAVENT_SERVER_PROGRAM");
    }
    TLocalServerHome(const TLocalServerHome&) = delete;
    TLocalServerHome& operator=(const TLocalServerHome&) = delete;
    bool IsValid() const { return v_Home.isValid(); }
    QString Path(const QString& Name) const { return v_Home.filePath(Name); }

private:
    QTemporaryDir v_Home;
    QByteArray v_Data;
    QByteArray v_Config;
};

} // namespace brisavent::test
