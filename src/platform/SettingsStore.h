#pragma once
// The per-user store of text values in sections: an INI file under the user's configuration
// folder, one file per vendor and application, readable by its owner only (mode 0600).

#include <QString>

#include <optional>
#include <vector>

namespace brisavent::platform {

class TSettingsStore {
public:
    // The file of Vendor/Application under the configuration folder.
    TSettingsStore(const QString& Vendor, const QString& Application);

    const QString& FilePath() const { return v_FilePath; }

    // The value, or nothing when the file, the section or the value is missing. Creates nothing.
    std::optional<QString> Read(const QString& Section, const QString& Item) const;
    // Writes the value (creating folder and file as needed). False when it could not be written.
    bool Write(const QString& Section, const QString& Item, const QString& Value) const;

    struct TValue {
        QString Section;
        QString Item;
        QString Value;
    };
    // Writes many values with one rewrite of the file.
    bool WriteAll(const std::vector<TValue>& Values) const;

private:
    QString v_FilePath;
};

} // namespace brisavent::platform
