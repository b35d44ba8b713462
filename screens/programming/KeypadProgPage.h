#pragma once

#include "app/framework/ButtonPage.h"

#include <QPointer>

class FirmwareUpdatePage;
class KeypadOptsPage;
class SelectFuncPage;

// The KEYPAD PROGRAMMING menu of installer programming: the background
// picture, the home function buttons, the software update and the keypad
// options. Starting an update sets the home function button back to its
// default.
class KeypadProgPage : public ButtonPage
{
    Q_OBJECT

public:
    KeypadProgPage(PageManager* manager, QWidget* parent);
    ~KeypadProgPage() override;

    FirmwareUpdatePage* firmwareUpdatePage() const;
    KeypadOptsPage* keypadOptsPage() const { return m_optsPage; }
    SelectFuncPage* selectFuncPage() const { return m_selectFuncPage; }

public slots:
    void retranslate() override;

private slots:
    void background();
    void functionKeys();
    void firmwareUpgrade();
    void keypadOpts();

private:
    // The page stack holds it too and may delete it first.
    QPointer<FirmwareUpdatePage> m_firmwarePage;
    KeypadOptsPage* const m_optsPage;
    SelectFuncPage* const m_selectFuncPage;
};
