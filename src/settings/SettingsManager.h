#pragma once
// Typed preferences in the per-user settings store, and the loading and saving of every stored
// preference of the program.

#include <QString>

#include <cstdint>
#include <vector>

namespace brisavent {

// The login remembered from the last session, handed to and taken from the login screen.
struct TLoginTexts {
    QString Mail;
    QString Password;
};

// One stored value as it stands in the store.
struct TStoredValue {
    QString Section;
    QString Item;
    QString Text;
};

class TSettingsManager {
public:
    TSettingsManager() = delete;

    static void OpenSettings(const QString& VendorName, const QString& ApplName);
    static void CloseSettings();
    static QString FilePath();

    static void SetKey(const QString& TheSection, const QString& TheItem, const QString& TheVal);
    static QString GetKey(const QString& TheSection, const QString& TheItem, const QString& DefaultVal);
    static void SetBoolKey(const QString& TheSection, const QString& TheItem, bool TheVal);
    static bool GetBoolKey(const QString& TheSection, const QString& TheItem, bool DefaultVal);
    static void SetIntKey(const QString& TheSection, const QString& TheItem, int TheVal);
    static int GetIntKey(const QString& TheSection, const QString& TheItem, int DefaultVal);
    static void SetCardKey(const QString& TheSection, const QString& TheItem, std::uint32_t TheVal);
    static std::uint32_t GetCardKey(const QString& TheSection, const QString& TheItem, std::uint32_t DefaultVal);
    static void SetDoubleKey(const QString& TheSection, const QString& TheItem, double TheVal);
    // An unreadable stored value gives DefaultVal.
    static double GetDoubleKey(const QString& TheSection, const QString& TheItem, double DefaultVal);

    // Reads every stored preference into the quantity classes and the preference stores
    // (defaults where nothing is stored) and returns the remembered login. Creates nothing.
    static TLoginTexts LoadSettings();
    // Writes every preference from the same places.
    static void SaveSettings(const TLoginTexts& Login);
    // Every preference as SaveSettings writes it, in the order it writes them.
    static std::vector<TStoredValue> CurrentValues(const TLoginTexts& Login);

    // The login texts are stored scrambled: each UTF-8 byte XOR a fixed key, as hexadecimal.
    static QString Scramble(const QString& Plain);
    static QString Unscramble(const QString& Stored);

    // The language the program starts in when none is stored: the desktop's when supported.
    static QString DefaultLanguage();
};

} // namespace brisavent
