/*
 * Translates whole widget trees between two languages by walking the QObject tree with Translator,
 * which sends each caption through TTranslation::TermFor with a from and a to language index.
 * FormToTranslate stores the language a screen now shows in a dynamic property. FormLanguage reads
 * that property to know where the next translation starts, and the walk stops at any owned child
 * that carries it. TranslateForm alone never updates the property, so a screen should be switched
 * through FormToTranslate. SetUserData marks subtrees that the walk leaves as they are.
 */
#include "FormTranslation.h"

#include "Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace brisavent {

namespace {

// Set by FormToTranslate on a screen; its presence on a child makes Object skip that child,
// whatever value it holds.
constexpr const char* kLanguageProperty = "brisaventLanguage";
// Set by SetUserData; a true value makes Object return before touching the object or any of its
// children.
constexpr const char* kUserDataProperty = "brisaventUserData";

// From and To are the language indexes that every lookup is made between.
struct Translator {
    int From;
    int To;

    // Empty texts are not looked up.
    QString operator()(const QString& text) const
    {
        // Returning an empty text unchanged keeps blank captions and blank memo lines from being
        // looked up.
        return text.isEmpty() ? text : TTranslation::TermFor(text, From, To);
    }

    void Widget(QWidget* w) const
    {
        // Every widget's hover text is translated, but a window title only on a top-level window,
        // since other widgets do not show one.
        if (!w->toolTip().isEmpty())
            w->setToolTip((*this)(w->toolTip()));
        if (w->isWindow() && !w->windowTitle().isEmpty())
            w->setWindowTitle((*this)(w->windowTitle()));

        // Only the first matching kind is handled; a QLineEdit gets only its placeholder
        // translated, never its text.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText((*this)(label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->setText((*this)(button->text()));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            group->setTitle((*this)(group->title()));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setPlaceholderText((*this)(edit->placeholderText()));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // An editable combo holds what the user typed; its fixed items are still captions.
            const QSignalBlocker block(combo);
            // Signals stay blocked while the items change, so handlers on the screen do not run as
            // if the user had picked something.
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, (*this)(combo->itemText(i)));
            if (combo->lineEdit())
                combo->lineEdit()->setPlaceholderText((*this)(combo->lineEdit()->placeholderText()));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            const QSignalBlocker block(list);
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setText((*this)(list->item(i)->text()));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            const QSignalBlocker block(tree);
            // Only a tree's header captions are looked up; its items are left alone.
            QTreeWidgetItem* header = tree->headerItem();
            for (int c = 0; header && c < header->columnCount(); ++c)
                header->setText(c, (*this)(header->text(c)));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setTabText(i, (*this)(tabs->tabText(i)));
                tabs->setTabToolTip(i, (*this)(tabs->tabToolTip(i)));
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            // Read-only memos show fixed lines; an editable one holds the user's text.
            if (memo->isReadOnly()) {
                // Each line is looked up on its own: a memo with three lines gives three lookups,
                // and its empty lines stay empty.
                QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
                for (QString& line : lines)
                    line = (*this)(line);
                memo->setPlainText(lines.join(QLatin1Char('\n')));
            } else {
                memo->setPlaceholderText((*this)(memo->placeholderText()));
            }
        }
        // This is a separate check rather than another branch, because file-dialog filters are
        // translated in addition to the dialog's title and hover text.
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            QStringList filters = dialog->nameFilters();
            for (QString& f : filters)
                f = (*this)(f);
            dialog->setNameFilters(filters);
        }
    }

    void Object(QObject* obj) const
    {
        // The return comes before the recursion, so nothing owned by user data is translated
        // either.
        if (obj->property(kUserDataProperty).toBool())
            return;
        if (auto* w = qobject_cast<QWidget*>(obj))
            Widget(w);
        else if (auto* action = qobject_cast<QAction*>(obj)) {
            action->setText((*this)(action->text()));
            action->setToolTip((*this)(action->toolTip()));
        }
        // children() lists what an object owns in creation order. A child that keeps its own
        // language (a screen placed in the window) is brought into a language by its own
        // FormToTranslate: translating it here too would look its texts up in the wrong column.
        const QObjectList children = obj->children();
        for (QObject* child : children)
            if (!child->property(kLanguageProperty).isValid())
                Object(child);
    }
};

} // namespace

void TranslateForm(QObject* TopObj, int OldLanguageIndex, int NewLanguageIndex)
{
    // Nothing happens for a null object or when both indexes are equal, so no lookups are made at
    // all.
    if (!TopObj || OldLanguageIndex == NewLanguageIndex)
        return;
    Translator{OldLanguageIndex, NewLanguageIndex}.Object(TopObj);
}

int FormLanguage(const QObject* TopObj)
{
    // An untagged object gives an invalid QVariant whose toInt() is 0, which maps to 1; a screen
    // never passed to FormToTranslate therefore reads as English.
    const int tag = TopObj ? TopObj->property(kLanguageProperty).toInt() : 0;
    return tag == 0 ? 1 : tag;
}

void FormToTranslate(QObject* TopObj, int LanguageIndex)
{
    if (!TopObj)
        return;
    const int current = FormLanguage(TopObj);
    // The tag is written even when no translation was needed, so later calls and parent walks see
    // the screen as one that keeps its own language.
    if (current != LanguageIndex)
        TranslateForm(TopObj, current, LanguageIndex);
    TopObj->setProperty(kLanguageProperty, LanguageIndex);
}

void SetUserData(QObject* Obj, bool IsUserData)
{
    // A null object is ignored; passing false stores false, which Object treats as not user data.
    if (Obj)
        Obj->setProperty(kUserDataProperty, IsUserData);
}

} // namespace brisavent
