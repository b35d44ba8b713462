#pragma once

#include "app/framework/AbstractButtonPage.h"

namespace Ui {
class ButtonPageClass;
}

// A menu page: a title bar over eight large buttons in two columns, or six
// buttons with up and down arrows when the items do not fit. Without
// paging the items run down the left column, then down the right one; with
// paging they run row by row. Subclasses build their items and set their
// texts in retranslate(); the keys' captions share one size. Back leaves
// the page unless setTitle names another slot for it.
class ButtonPage : public AbstractButtonPage
{
    Q_OBJECT

public:
    ButtonPage(PageManager* manager, QWidget* parent);
    ~ButtonPage() override;

    void buildButtons(const QList<ButtonDef>& definitions) override;
    void setLayoutMode(bool paged) override;

    // Every run of line breaks in title shows as one blank. With backSlot
    // (a SLOT() of this page) the title bar's Back runs that slot instead.
    void setTitle(const QString& title, const char* backSlot = nullptr);
    // A title of a name and the word of the page after it; a name too long
    // for the bar is shortened, the word kept.
    void setNamedTitle(const QString& name, const QString& pageWord);

public slots:
    // The subclass's title and item texts, again after a language change.
    void retranslate() override = 0;

signals:
    void back();

protected:
    // A page with a style sheet of its own (sheet): set before the form is
    // built, so the form's widgets are styled once, not again by the sheet.
    ButtonPage(PageManager* manager, QWidget* parent, const QString& sheet);

    // A language change also sets the title bar's "BACK" again.
    void changeEvent(QEvent* event) override;

    // For lists whose disabled items are information to read (entries that
    // lead nowhere), not actions out of use: their keys show them so.
    void showDisabledItemsAsInformation();

    Ui::ButtonPageClass* const m_ui;
};
