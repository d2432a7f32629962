#pragma once
// What any screen's tests may ask: that every caption is a term of the term table, and
// screenshots for the documentation, written only when BRISAVENT_SCREENSHOT_DIR names a folder
// (run under xvfb-run with QT_QPA_PLATFORM=xcb for the desktop's look).

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace brisavent::test {

inline QString ScreenshotDir()
{
    return qEnvironmentVariable("BRISAVENT_SCREENSHOT_DIR");
}

// Shows the screen at the size of the main window's work area and saves it as Name.
inline void SaveScreenshot(QWidget& Screen, const QString& Name)
{
    Screen.resize(1000, 720);
    Screen.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Screen.grab().save(QDir(ScreenshotDir()).filePath(Name)));
}

} // namespace brisavent::test

#include "Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStringList>

namespace brisavent::test {

// The captions of Screen (labels, buttons, list items; not user data such as unit symbols or
// typed values) that are no English text of the term table: they would show in English whatever
// the user's language.
inline QStringList UntranslatedCaptions(QWidget& Screen)
{
    QStringList terms;
    for (int row = 1; row < TTranslation::RowCount(); ++row)
        terms << TTranslation::Cell(row, 1);
    QStringList missing;
    auto check = [&](const QString& Text) {
        const QString t = Text.trimmed();
        if (t.isEmpty() || t.front().isDigit())
            return;
        if (!terms.contains(t) && !missing.contains(t))
            missing << t;
    };
    // Translation skips user data and what it owns.
    auto userData = [&](const QObject* Obj) {
        for (; Obj && Obj != &Screen; Obj = Obj->parent())
            if (Obj->property("brisaventUserData").toBool())
                return true;
        return false;
    };
    for (QLabel* l : Screen.findChildren<QLabel*>())
        if (!userData(l))
            check(l->text());
    for (QAbstractButton* b : Screen.findChildren<QAbstractButton*>())
        if (!userData(b))
            check(b->text());
    for (QComboBox* c : Screen.findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            check(c->itemText(i));
    return missing;
}

} // namespace brisavent::test
