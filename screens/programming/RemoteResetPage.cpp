/*
 * Runs the keypad page that answers a remote reset: it shows the panel's reset code under a
 * translated prompt and gathers digits from ten keys grouped by their digit value. setResetCode
 * must come before the user types, since it sets both the shown code and how many digits make a
 * reply. When that many digits are typed, digit pads an odd count with one '0' and emits
 * codeDigitComplete with the reply.
 */
#include "screens/programming/RemoteResetPage.h"

#include "screens/status/ScreensLog.h"
#include "ui_RemoteResetPage.h"

#include <QButtonGroup>

RemoteResetPage::RemoteResetPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::RemoteResetPageClass)
    , m_digits(new QButtonGroup(this))
{
    // The Save and Cancel buttons from the form stay hidden and disabled, so a complete entry is
    // handed over only through codeDigitComplete.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("RemoteResetPage"));
    m_ui->m_btnSave->setEnabled(false);
    m_ui->m_btnSave->hide();
    m_ui->m_btnCancel->hide();
    const QList<QAbstractButton*> keys{m_ui->m_btn0, m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4,
                                       m_ui->m_btn5, m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8, m_ui->m_btn9};
    // Each key's group id is its digit, so idClicked passes the digit's value straight to digit.
    for (int d = 0; d < keys.size(); ++d)
        m_digits->addButton(keys.at(d), d);
    connectBeeps();
    connect(m_digits, &QButtonGroup::idClicked, this, &RemoteResetPage::digit);
    connect(m_ui->m_btnClear, &QPushButton::clicked, this, &RemoteResetPage::clear);
    // The prompt is built here and again on each language change, so onEnter and retranslate can
    // simply prepend it to the reset code.
    buildPrompt();
}

RemoteResetPage::~RemoteResetPage() = default;

void RemoteResetPage::buildPrompt()
{
    m_prompt = tr("Remote Reset") + QLatin1Char('\n') + tr("Required") + QStringLiteral("\n\n") + tr("Code")
               + QLatin1Char(' ');
}

void RemoteResetPage::retranslate()
{
    m_ui->retranslateUi(this);
    buildPrompt();
    m_ui->m_lblTxt->setText(m_prompt + m_resetCode);
}

void RemoteResetPage::setResetCode(const QString& code)
{
    m_resetCode = code;
    m_digitCount = code.size();
}

void RemoteResetPage::onEnter()
{
    m_ui->m_lblTxt->setText(m_prompt + m_resetCode);
    clear();
}

void RemoteResetPage::clear()
{
    m_ui->m_lblDisp->clear();
}

void RemoteResetPage::digit(int d)
{
    // Without the panel's code there is nothing to answer: every digit
    // would hand over an empty reply.
    if (m_resetCode.isEmpty()) {
        qCWarning(lcScreens, "Remote reset: no reset code from the panel, digit ignored");
        return;
    }
    // The typed digits are read back from the display with any line breaks removed, so the display
    // is the only store of the entry.
    QString typed = m_ui->m_lblDisp->text().remove(QLatin1Char('\n'));
    if (typed.size() < m_digitCount) {
        typed.append(QString::number(d));
    } else {
        // A full entry starts again with this digit.
        typed.clear();
        if (m_digitCount > 0)
            typed.append(QString::number(d));
    }
    m_ui->m_lblDisp->setText(typed);
    if (typed.size() != m_digitCount)
        return;
    QString reply = typed;
    // Odd counts are padded with one '0': for a five-digit code, typing 54321 hands over "543210".
    if (m_digitCount % 2 != 0) {
        reply.append(QLatin1Char('0'));
        qCDebug(lcScreens, "-------m_maxRemoteResetCodeDigit is an odd number=%d and append properly before sending out",
                m_digitCount);
    }
    emit codeDigitComplete(reply);
}
