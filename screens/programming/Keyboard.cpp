/*
 * Builds the touchscreen keyboard widget and passes its keys to a KeyboardHandler. The constructor
 * numbers the 50 character keys 0 to 49 in a button group, in the order KeyboardHandler::keyCodes
 * and the layout strings use, and reads KeyboardLayouts::table into a map from language code to
 * one string per key. Clicking a key sends its key code as a press and release. The Shift, AltGr
 * and Caps buttons both update the handler and call reassign, which recaptions every key from the
 * layout. setLanguage replaces the handler so it types from the new layout.
 */
#include "screens/programming/Keyboard.h"

#include "platform/LogExcerpt.h"
#include "screens/programming/KeyboardHandler.h"
#include "screens/programming/KeyboardLayouts.h"
#include "screens/status/ScreensLog.h"

#include "ui_Keyboard.h"

#include <QButtonGroup>
#include <QEvent>

namespace {

const QString DefaultLanguage = QStringLiteral("en");

// The code panels stored for Turkish before the language table said "tr".
const QString OldTurkish = QStringLiteral("tk");
const QString Turkish = QStringLiteral("tr");

} // namespace

Keyboard::Keyboard(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::KeyboardClass)
    , m_keys(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    m_ui->m_btnTab->hide();

    // Both Shift buttons always show the same state.
    connect(m_ui->m_btnLShift, &QAbstractButton::toggled, m_ui->m_btnRShift, &QAbstractButton::setChecked);
    connect(m_ui->m_btnRShift, &QAbstractButton::toggled, m_ui->m_btnLShift, &QAbstractButton::setChecked);
    // Only the left Shift drives reassign and shift(); a toggle of the right one reaches them by
    // checking the left, and the reverse mirror stops because setChecked to the same state emits
    // nothing.
    connect(m_ui->m_btnLShift, &QAbstractButton::toggled, this, &Keyboard::reassign);
    connect(m_ui->m_btnAltGr, &QAbstractButton::toggled, this, &Keyboard::reassign);
    connect(m_ui->m_btnCaps, &QAbstractButton::toggled, this, &Keyboard::reassign);

    // Rows of 14, 13, 12 and 11 keys; this order fixes each key's id and must stay in step with
    // keyCodes and the layout strings.
    const QList<QAbstractButton*> keys = {
        m_ui->m_btn1_1,  m_ui->m_btn1_2,  m_ui->m_btn1_3,  m_ui->m_btn1_4,  m_ui->m_btn1_5,  m_ui->m_btn1_6,
        m_ui->m_btn1_7,  m_ui->m_btn1_8,  m_ui->m_btn1_9,  m_ui->m_btn1_10, m_ui->m_btn1_11, m_ui->m_btn1_12,
        m_ui->m_btn1_13, m_ui->m_btn1_14, m_ui->m_btn2_1,  m_ui->m_btn2_2,  m_ui->m_btn2_3,  m_ui->m_btn2_4,
        m_ui->m_btn2_5,  m_ui->m_btn2_6,  m_ui->m_btn2_7,  m_ui->m_btn2_8,  m_ui->m_btn2_9,  m_ui->m_btn2_10,
        m_ui->m_btn2_11, m_ui->m_btn2_12, m_ui->m_btn2_13, m_ui->m_btn3_1,  m_ui->m_btn3_2,  m_ui->m_btn3_3,
        m_ui->m_btn3_4,  m_ui->m_btn3_5,  m_ui->m_btn3_6,  m_ui->m_btn3_7,  m_ui->m_btn3_8,  m_ui->m_btn3_9,
        m_ui->m_btn3_10, m_ui->m_btn3_11, m_ui->m_btn3_12, m_ui->m_btn4_1,  m_ui->m_btn4_2,  m_ui->m_btn4_3,
        m_ui->m_btn4_4,  m_ui->m_btn4_5,  m_ui->m_btn4_6,  m_ui->m_btn4_7,  m_ui->m_btn4_8,  m_ui->m_btn4_9,
        m_ui->m_btn4_10, m_ui->m_btn4_11,
    };
    for (int id = 0; id < keys.size(); ++id)
        m_keys->addButton(keys.at(id), id);
    connect(m_keys, &QButtonGroup::idClicked, this, &Keyboard::sendAssignableKey);
    connect(m_ui->m_btnSpace, &QAbstractButton::clicked, this, &Keyboard::space);
    connect(m_ui->m_btnBS, &QAbstractButton::clicked, this, &Keyboard::backspace);
    connect(m_ui->m_btnLShift, &QAbstractButton::toggled, this, &Keyboard::shift);
    connect(m_ui->m_btnCaps, &QAbstractButton::toggled, this, &Keyboard::caps);
    connect(m_ui->m_btnAltGr, &QAbstractButton::toggled, this, &Keyboard::altgr);

    for (const KeyboardLayouts::Layout& layout : KeyboardLayouts::table) {
        QStringList keyStrings;
        for (const char* key : layout.keys)
            keyStrings << QString::fromUtf8(key);
        // A code listed twice in the table keeps its last layout.
        m_layouts.insert(QLatin1String(layout.code), keyStrings);
    }
    setLanguage(DefaultLanguage);
}

Keyboard::~Keyboard()
{
    delete m_ui;
}

void Keyboard::setLanguage(const QString& code)
{
    if (code == m_language)
        return;
    // The code is kept as given even when it falls back: after "xx" shows "en", a second
    // setLanguage("xx") returns early without warning again.
    m_language = code;

    QString layout = code == OldTurkish ? Turkish : code;
    if (!m_layouts.contains(layout)) {
        qCWarning(lcScreens, "Keyboard: no layout for language \"%s\", \"en\" shown",
                  LogExcerpt::of(code).constData());
        layout = DefaultLanguage;
    }
    m_layout = m_layouts.value(layout);
    // reassign reads only m_layout and the buttons, so it can run before the handler is replaced.
    reassign();

    // The new handler starts from what the Shift, AltGr and Caps buttons
    // show, so what it types keeps matching the captions.
    m_handler = std::make_unique<KeyboardHandler>(m_layout);
    m_handler->setState(m_ui->m_btnLShift->isChecked(), m_ui->m_btnAltGr->isChecked(),
                        m_ui->m_btnCaps->isChecked());
}

void Keyboard::reset()
{
    m_ui->m_btnLShift->setChecked(false);
    m_ui->m_btnAltGr->setChecked(false);
    m_ui->m_btnCaps->setChecked(false);
}

void Keyboard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void Keyboard::reassign()
{
    // Shift alone gives column 1, AltGr alone 2, both 3.
    const int column = KeyboardHandler::column(m_ui->m_btnLShift->isChecked(), m_ui->m_btnAltGr->isChecked());
    const bool capsLock = m_ui->m_btnCaps->isChecked();
    for (int id = 0; id < KeyboardHandler::KeyCount; ++id) {
        QAbstractButton* key = m_keys->button(id);
        const QChar c = KeyboardHandler::character(m_layout.value(id), column, capsLock);
        // A blank covers an empty column, a short string, and an id past the layout's end (value()
        // gives an empty string); such a key stays in place but shows nothing and cannot be
        // pressed.
        if (c == QLatin1Char(' ')) {
            key->setText(QString());
            key->setEnabled(false);
            continue;
        }
        // A single "&" would be taken as a shortcut marker and not shown.
        key->setText(c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c));
        key->show();
        key->setEnabled(true);
    }
}

void Keyboard::pressAndRelease(quint16 keycode)
{
    m_handler->processKeycode(keycode, true, false);
    m_handler->processKeycode(keycode, false, false);
}

void Keyboard::sendAssignableKey(int id)
{
    if (id < 0 || id >= KeyboardHandler::KeyCount)
        return;
    // The key is typed with the modifiers still held; unchecking Shift and AltGr afterwards emits
    // toggled, which releases them in the handler and brings the captions back to the plain
    // column.
    pressAndRelease(KeyboardHandler::keyCodes[id]);
    // Shift and AltGr hold for one character.
    m_ui->m_btnLShift->setChecked(false);
    m_ui->m_btnAltGr->setChecked(false);
}

void Keyboard::space()
{
    // Space and backspace leave Shift and AltGr as they are.
    pressAndRelease(KeyboardHandler::Space);
}

void Keyboard::backspace()
{
    pressAndRelease(KeyboardHandler::Backspace);
}

void Keyboard::shift(bool on)
{
    // Shift stays pressed in the handler for as long as the button is checked.
    m_handler->processKeycode(KeyboardHandler::LeftShift, on, false);
}

void Keyboard::altgr(bool on)
{
    m_handler->processKeycode(KeyboardHandler::RightAlt, on, false);
}

void Keyboard::caps(bool on)
{
    // The handler flips Caps on each press, so one press and release follows each toggle of the
    // button. The returned state should match the button: turning it on while the handler is off
    // gives CapsLockOn. A mismatch is only logged.
    const KeyboardHandler::KeycodeAction action = m_handler->processKeycode(KeyboardHandler::CapsLock, true, false);
    m_handler->processKeycode(KeyboardHandler::CapsLock, false, false);
    if (action != (on ? KeyboardHandler::CapsLockOn : KeyboardHandler::CapsLockOff))
        qCWarning(lcScreens, "Caps key does not match Caps state!");
}
