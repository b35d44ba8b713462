/*
 * Collects a digit code of the configured length from ten buttons and reports it. Each digit key
 * is mapped to its character and grouped, so one click handler appends the digit, refreshes the
 * display (stars when masked) and emits complete on the last digit. At that point it hides a
 * visible back key until a single-shot timer restores it. Clear and cancel both empty the code and
 * report a length of zero; cancel also emits cancelled.
 */
#include "screens/status/CodePad.h"

#include "app/framework/Settings.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "ui_CodePad.h"

#include <QButtonGroup>
#include <QTimer>

CodePad::CodePad(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CodePadClass)
    , m_group(new QButtonGroup(this))
    , m_backKeyTimer(new QTimer(this))
{
    m_ui->setupUi(this);

    const QList<QAbstractButton*> keys{m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4,
                                       m_ui->m_btn5, m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8,
                                       m_ui->m_btn9, m_ui->m_btn0};
    // The string's order matches keys, so keys[i] maps to digits[i]: the tenth key, m_btn0, gets
    // '0'.
    const QString digits = QStringLiteral("1234567890");
    for (int i = 0; i < keys.size(); ++i) {
        m_digits.insert(keys[i], digits[i]);
        m_group->addButton(keys[i]);
    }
    // btnClicked is connected before buttonPressed, so the digit is stored, and complete may
    // already be emitted, before listeners hear of the press.
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CodePad::btnClicked);
    connect(m_group, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CodePad::buttonPressed);
    connect(m_ui->m_btnCancel, &QPushButton::clicked, this, &CodePad::cancel);
    // A lambda, so clear runs with its default empty display text rather than receiving clicked's
    // bool.
    connect(m_ui->m_btnClear, &QPushButton::clicked, this, [this] { clear(); });

    m_backKeyTimer->setSingleShot(true);
    m_backKeyTimer->setInterval(BackKeyHoldMs);
    connect(m_backKeyTimer, &QTimer::timeout, this, &CodePad::restoreBackButton);
}

CodePad::~CodePad() = default;

int CodePad::codeLength()
{
    const Settings* settings = Settings::instance();
    // Without a Settings instance the pad assumes four digits.
    return settings ? settings->codeLength() : 4;
}

void CodePad::setBackKeyHoldMs(int ms)
{
    m_backKeyTimer->setInterval(ms);
}

void CodePad::showBackButton(bool show)
{
    m_ui->m_btnCancel->setVisible(show);
}

void CodePad::retranslate()
{
    m_ui->retranslateUi(this);
}

void CodePad::setDisplayFont(int px)
{
    m_ui->m_lblDisp->setStyleSheet(QStringLiteral("font: %1px;").arg(px));
}

// Eight clear digits need the smaller font to fit the display.
int CodePad::unmaskedFontPx(int length) const
{
    return m_mask.isNull() && length == 8 ? 40 : 45;
}

void CodePad::clear(const QString& show)
{
    setDisplayFont(unmaskedFontPx(codeLength()));
    m_code.clear();
    m_ui->m_lblDisp->setText(show);
    emit curCodeLength(0);
}

void CodePad::cancel()
{
    clear();
    emit cancelled();
}

void CodePad::passwordChar(QChar c)
{
    m_mask = c;
}

void CodePad::btnClicked(QAbstractButton* button)
{
    const auto digit = m_digits.constFind(button);
    if (digit == m_digits.constEnd())
        return;
    const int length = codeLength();
    // Once the code is full, further digits are ignored until clear empties it.
    if (m_code.length() >= length)
        return;

    m_code.append(*digit);
    qCDebug(lcScreens, "CodePad::btnClicked: m_code.length(): %d, accessCodeLength: %d",
            int(m_code.length()), length);
    setDisplayFont(unmaskedFontPx(length));
    // Masked codes always show '*', whatever the mask character.
    m_ui->m_lblDisp->setText(m_mask.isNull() ? m_code
                                             : QString(m_code.length(), QLatin1Char('*')));

    if (m_code.length() == length) {
        qCDebug(lcScreens, "CodePad::btnClicked: emit complete() len: %d", length);
        // The back key rests for a moment, so a tap meant for the last digit
        // cannot cancel the request that just got its code.
        m_backWasVisible = !m_ui->m_btnCancel->isHidden();
        if (m_backWasVisible) {
            m_backKeyTimer->start();
            m_ui->m_btnCancel->hide();
        }
        emit complete(m_code, length);
    }
    // Emitted after complete, so complete's handlers run before the new length is reported.
    emit curCodeLength(m_code.length());
}

void CodePad::restoreBackButton()
{
    // Only a key that was visible at completion comes back; one hidden through showBackButton
    // stays hidden.
    if (m_backWasVisible)
        m_ui->m_btnCancel->show();
}

void CodePad::setCodepadButton(bool on)
{
    qCDebug(lcScreens, on ? "---CodePad Buttons Enabled" : "---CodePad Buttons Disabled");
    for (QAbstractButton* key : m_digits.keys())
        key->setEnabled(on);
    m_ui->m_btnClear->setEnabled(on);
}
