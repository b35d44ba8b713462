/*
 * Lets the user type one phone number on a ten-key pad. load shows the stored number under its
 * heading and marks the pad fresh, so the first digit clears that number before it is appended.
 * Each digit is appended to the displayed text, up to MaxDigits, and the display is redrawn with a
 * font sized by length and split over two lines when long. save reads the display back without its
 * line breaks into m_result, closes the pad and then emits saved.
 */
#include "screens/programming/PhoneEditPage.h"

#include "app/framework/PageManager.h"
#include "app/framework/Settings.h"
#include "ui_PhoneEditPage.h"

#include <QButtonGroup>

namespace {

// Font sizes in points: the largest up to 8 characters, one point less per
// character above that, the smallest from 16 on. They are drawn in pixels,
// as a screen of 100 dots per inch shows them, whatever the screen's own
// resolution.
constexpr int LargestFont = 18;
constexpr int SmallestFont = 10;
constexpr int LargestFontChars = 8;
constexpr double PixelsPerPoint = 100.0 / 72.0;

// Takes the text by value and strips the breaks that showPhoneNumber inserts, so a two-line
// display reads back as plain digits.
QString withoutLineBreaks(QString text)
{
    return text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
}

} // namespace

PhoneEditPage::PhoneEditPage(PageManager* manager, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::PhoneEditPageClass)
    , m_digits(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("PhoneEditPage"));
    m_ui->setupUi(this);
    // The cancel button is both disabled and hidden, leaving Save as the only way the number
    // leaves the pad.
    m_ui->m_btnCancel->setEnabled(false);
    m_ui->m_btnCancel->hide();
    const QList<QAbstractButton*> keys{m_ui->m_btn0, m_ui->m_btn1, m_ui->m_btn2, m_ui->m_btn3, m_ui->m_btn4,
                                       m_ui->m_btn5, m_ui->m_btn6, m_ui->m_btn7, m_ui->m_btn8, m_ui->m_btn9};
    // Each key's id is its digit, so idClicked hands digit the value pressed, e.g. m_btn7 gives 7.
    for (int d = 0; d < keys.size(); ++d)
        m_digits->addButton(keys.at(d), d);
    connectBeeps();
    // Save only hands the number over: which page is on top afterwards is
    // the pad's own doing (it closes), never a second Back's.
    connect(m_ui->m_btnSave, &QPushButton::clicked, this, &PhoneEditPage::save);
    connect(m_digits, &QButtonGroup::idClicked, this, &PhoneEditPage::digit);
    connect(m_ui->m_btnClear, &QPushButton::clicked, this, &PhoneEditPage::clear);
}

PhoneEditPage::~PhoneEditPage() = default;

void PhoneEditPage::retranslate()
{
    m_ui->retranslateUi(this);
}

void PhoneEditPage::load(int index)
{
    m_index = index;
    const Settings* settings = Settings::instance();
    // Stored numbers count from 1, so index 0 reads phoneNumber(1); without Settings an empty
    // number is shown.
    showPhoneNumber(settings ? settings->phoneNumber(index + 1) : QString(), true);
    m_fresh = true;
}

QString PhoneEditPage::displayed() const
{
    return withoutLineBreaks(m_ui->m_lblDisp->text());
}

void PhoneEditPage::digit(int d)
{
    // Only the first digit after load clears the display; later digits append.
    if (m_fresh) {
        m_fresh = false;
        m_ui->m_lblDisp->clear();
    }
    QString number = displayed();
    // Once 32 digits are shown, further digit presses are ignored.
    if (number.size() >= MaxDigits)
        return;
    number.append(QString::number(d));
    showPhoneNumber(number);
}

void PhoneEditPage::clear()
{
    m_ui->m_lblDisp->clear();
}

void PhoneEditPage::save()
{
    // The result is taken before closing, and saved is emitted after, so a receiver finds both the
    // number and the pad closed.
    m_result = displayed();
    close();
    emit saved();
}

void PhoneEditPage::showPhoneNumber(const QString& number, bool withHeading)
{
    const QString heading = withHeading ? tr("Phone # ") + QString::number(m_index + 1) : QString();
    const QString digits = withoutLineBreaks(number);
    // The longer of digits and heading sets the size: a 9-character heading over a 5-digit number
    // gives n = 9, hence 17 points.
    const int n = qMax(digits.size(), heading.size());
    setPhoneNumberFontSize(n, withHeading);
    // For example, 20 digits show as 16 left-aligned on the first line and 4 on the second; up to
    // 16 are right-aligned on one line.
    if (n > LineDigits) {
        const QString first = digits.left(LineDigits);
        const QString rest = digits.mid(LineDigits);
        m_ui->m_lblDisp->setText(first + QLatin1Char('\n') + rest);
        m_ui->m_lblDisp->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (withHeading)
            m_ui->m_lblTxt->setText(QStringLiteral("%1\n%2\n%3").arg(heading, first, rest));
    } else {
        m_ui->m_lblDisp->setText(digits);
        m_ui->m_lblDisp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (withHeading)
            m_ui->m_lblTxt->setText(QStringLiteral("%1\n%2").arg(heading, digits));
    }
}

void PhoneEditPage::setPhoneNumberFontSize(int digits, bool both)
{
    int points = LargestFont;
    // For example, 12 characters give 18 - 4 = 14 points, drawn as qRound(14 × 100/72) = 19 px; 20
    // characters give 6, raised to the 10-point floor, 14 px.
    if (digits > LargestFontChars)
        points = qMax(SmallestFont, LargestFont - (digits - LargestFontChars));
    const QString style = QStringLiteral("font: %1px;").arg(qRound(points * PixelsPerPoint));
    m_ui->m_lblDisp->setStyleSheet(style);
    // The heading label takes the size only when the heading is shown too.
    if (both)
        m_ui->m_lblTxt->setStyleSheet(style);
}
