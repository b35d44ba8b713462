#pragma once

#include "app/framework/ButtonPage.h"

class KeypadProgPage;
class LabelsPage;

// The INSTALLER PROGRAMMING menu, shown once the panel has accepted the
// installer code: the virtual keypad, the keypad's own programming and the
// label programming. Leaving it always asks the panel to end installer
// programming and clears the page manager's installer-mode flag.
class InstallerProgPage : public ButtonPage
{
    Q_OBJECT

public:
    InstallerProgPage(PageManager* manager, QWidget* parent);

    void onEnter() override;
    void onExit() override;
    // Ends installer programming on the panel; the page is left whatever
    // the panel answers.
    bool onBack(bool) override;

    LabelsPage* labelsPage() const { return m_labelsPage; }
    KeypadProgPage* keypadProgPage() const { return m_keypadProgPage; }

public slots:
    void retranslate() override;
    void virtualKeypad();

signals:
    void vkShowBackButton(bool show);

private slots:
    void keypadProg();
    void labelProg();
    // The panel left installer programming while the virtual keypad is in
    // use (the installer keyed the exit there): end it here too.
    void handleLeadOut(int mode);

private:
    LabelsPage* const m_labelsPage;
    KeypadProgPage* const m_keypadProgPage;
    // Back asked the panel to end installer programming.
    bool m_exitAsked = false;
};
