#pragma once

#include "app/framework/Page.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

class QAbstractButton;
class QButtonGroup;
class QTextEdit;
class QTimer;

namespace Ui {
class VirtualKeypadClass;
}

// The panel's classic text keypad on the touchscreen: the panel's two-line,
// 16-character display with its cursor, and keys that go to the panel as
// virtual key presses. What the user does here runs in the panel's own
// menus; the page follows the panel's lead-in and lead-out only for the
// return-home time-out and the page-mode flags. The main page switches the
// panel's virtual keypad on before it shows the page; leaving the page
// switches it off.
//
// Keys and display text are never logged: people type their codes here.
class VirtualKeypadPage : public Page
{
    Q_OBJECT

public:
    // Return-home time-outs: on the page, and while the panel runs an
    // interactive service.
    static constexpr int PageTimeoutMs = 30000;
    static constexpr int ServiceTimeoutMs = 1200000;
    // A blinking cursor changes phase this often.
    static constexpr int CursorBlinkMs = 300;
    // Cursor types of the panel's cursor command.
    enum CursorType { NoCursor = 0, SteadyCursor = 1, BlinkingCursor = 2 };
    // Lead-in and lead-out modes this page acts on; 12 stands for the
    // panel's non-configuration user activity.
    enum Mode { InstallerMode = 0, AccessCodeMode = 1, UserFunctionsMode = 2, UserActivityMode = 12 };

    VirtualKeypadPage(PageManager* manager, QWidget* parent);
    ~VirtualKeypadPage() override;

    void retranslate() override;
    void onEnter() override;
    void onExit() override;
    bool onBack(bool) override;

    // The virtual key code a key sends.
    int keyCode(QAbstractButton* key) const { return m_keys.value(key, -1); }
    QTextEdit* displayLine(int line) const;
    QTimer* blinkTimer() const { return m_blinkTimer; }
    // The blink phase in which the cursor cell is black and bold.
    bool blinkOn() const { return m_blinkOn; }
    bool interactiveService() const { return m_interactiveService; }

public slots:
    void btnDown(QAbstractButton* key);
    void keepAlive();
    void processLeadIn(int mode);
    void processLeadOut(int mode);
    void processNonConfigLeadIn();
    void processNonConfigLeadOut();
    void processInteractiveServiceNotification(bool exited);
    void vkShowBackButton(bool show);
    void exitVK();
    void doLcdUpdate(quint32 type, int line, int col, QByteArray& text);
    void doLcdCursorUpdate(quint8 type, quint8 line, quint8 col);
    void cursorBlinkTimeout();

signals:
    // True while the virtual keypad is up.
    void inVKMode(bool on);

private:
    // Clears every cursor mark and draws the cursor in its blink phase.
    void drawCursor(int type, int line, int col);

    Ui::VirtualKeypadClass* const m_ui;
    QHash<QAbstractButton*, int> m_keys;
    QButtonGroup* const m_keyGroup;
    QVector<QTextEdit*> m_displayLines;
    QTimer* const m_blinkTimer;
    bool m_interactiveService = false;
    bool m_blinkOn = false;
    int m_cursorType = NoCursor;
    int m_cursorLine = 0;
    int m_cursorCol = 0;
};
