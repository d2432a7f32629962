#pragma once
// The configuration screen as a user sees and drives it: its tree as text, a row by its name, and
// typing into a field.

#include "Frame_Config.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace brisavent::test {

// The configuration screen of a main window (null before it is first shown).
inline TFrm_Config* ConfigScreen(const QWidget* Window)
{
    return dynamic_cast<TFrm_Config*>(Window->findChild<QWidget*>(QStringLiteral("FConfig")));
}

// Each row's name, indented by two blanks a level.
inline QStringList TreeText(const TFrm_Config& Config)
{
    QStringList rows;
    for (const TFrm_TreeInst* row : Config.Rows())
        rows << QString(2 * int(row->Kind()), QLatin1Char(' ')) + row->Name();
    return rows;
}

// The first row of that name.
inline TFrm_TreeInst* TreeRow(const TFrm_Config& Config, const QString& Name)
{
    for (TFrm_TreeInst* row : Config.Rows())
        if (row->Name() == Name)
            return row;
    ADD_FAILURE() << "no row " << Name.toStdString();
    return nullptr;
}

// Types Text into Edit as the user would, replacing what it shows.
inline void TypeInto(QLineEdit* Edit, const QString& Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
}

} // namespace brisavent::test
