/*
 * Fills a grid of 60 character buttons from a filtered, sorted list and pages through it 60 at a
 * time, aligned to rows. The digit and character groups share sendKey, which sends the first
 * character of a button's caption as a key press through the window server. setCharacters resets
 * the offset and the list; refresh clamps the offset and shows or hides each button. Up and down
 * move the offset by a page before refreshing.
 */
#include "screens/programming/CharMap.h"

#include "platform/WindowServer.h"
#include "screens/status/ScreensLog.h"
#include "secpanel/MerlCodec.h"

#include "ui_CharMap.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QRawFont>

#include <algorithm>

namespace {

constexpr int BackspaceCharacter = 0x08;

} // namespace

CharMap::CharMap(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CharMapClass)
    , m_digits(new QButtonGroup(this))
    , m_buttons(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    const QList<QAbstractButton*> digits = {m_ui->m_btn1_1, m_ui->m_btn1_2, m_ui->m_btn1_3, m_ui->m_btn1_4,
                                            m_ui->m_btn1_5, m_ui->m_btn1_6, m_ui->m_btn1_7, m_ui->m_btn1_8,
                                            m_ui->m_btn1_9, m_ui->m_btn1_10};
    for (int id = 0; id < digits.size(); ++id)
        m_digits->addButton(digits.at(id), id);
    // Rows 2 to 5 of the form, 15 buttons each, row by row.
    for (int id = 0; id < ButtonCount; ++id) {
        // Id 17 gives row 17 / 15 + 2 = 3 and column 17 % 15 + 1 = 3, which is the button
        // "m_btn3_3".
        const QString name =
            QStringLiteral("m_btn%1_%2").arg(id / RowLength + 2).arg(id % RowLength + 1);
        m_buttons->addButton(findChild<QAbstractButton*>(name), id);
    }
    connect(m_digits, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this, &CharMap::sendKey);
    connect(m_buttons, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this, &CharMap::sendKey);
    connect(m_ui->m_btnBS, &QAbstractButton::clicked, this, &CharMap::backspace);
    connect(m_ui->m_btnSpace, &QAbstractButton::clicked, this, &CharMap::space);
    connect(m_ui->m_btnUp, &QAbstractButton::clicked, this, &CharMap::up);
    connect(m_ui->m_btnDown, &QAbstractButton::clicked, this, &CharMap::down);
}

CharMap::~CharMap()
{
    delete m_ui;
}

void CharMap::setCharacters(MerlCodec* codec)
{
    // A null codec gives an empty list, which hides every character button.
    setCharacters(codec ? codec->encodableChars() : QList<QChar>());
}

void CharMap::setCharacters(const QList<QChar>& characters)
{
    const QFont font{QLatin1String(FontFamily)};
    // QFontInfo names the family the font actually matched, which differs from the one asked for
    // when that family is missing.
    const QFontInfo found(font);
    if (found.family() != QLatin1String(FontFamily))
        qCWarning(lcScreens, "CharMap: font %s is not installed, %s decides which characters are offered",
                  FontFamily, qPrintable(found.family()));
    // The font's own glyphs: QFontMetrics::inFont also answers for the
    // fallback fonts of the machine, which the keypad does not have.
    const QRawFont glyphs = QRawFont::fromFont(font);

    m_offset = 0;
    m_characters.clear();
    for (const QChar c : characters) {
        if (c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || !glyphs.supportsCharacter(c))
            continue;
        m_characters.append(c);
    }
    // QChar compares by code value, so the order follows the Unicode point, and duplicates stay.
    std::sort(m_characters.begin(), m_characters.end());
    refresh();
}

void CharMap::reset()
{
    m_offset = 0;
    refresh();
}

void CharMap::refresh()
{
    const int count = m_characters.size();
    // Take 70 characters and offset 60. Since 60 + 60 > 70, the offset becomes 10, and rounding up
    // to a row start gives 15. Ids 0 to 54 then show characters 15 to 69, the last five buttons
    // are hidden, and only up stays enabled. With fewer than 60 characters the offset goes
    // negative and is then set to 0.
    if (m_offset + ButtonCount > count)
        m_offset = count - ButtonCount;
    if (m_offset < 0)
        m_offset = 0;
    else if (m_offset % RowLength != 0)
        m_offset += RowLength - m_offset % RowLength;
    m_ui->m_btnUp->setEnabled(m_offset > 0);
    m_ui->m_btnDown->setEnabled(m_offset + ButtonCount < count);

    for (int id = 0; id < ButtonCount; ++id) {
        QAbstractButton* button = m_buttons->button(id);
        const int index = m_offset + id;
        if (index >= count) {
            button->hide();
            continue;
        }
        const QChar c = m_characters.at(index);
        // A single "&" would be taken as a shortcut marker and not shown.
        button->setText(c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c));
        button->show();
    }
}

void CharMap::sendKey(QAbstractButton* button)
{
    // A "&&" caption starts with "&", so the doubled marker still types one ampersand.
    const QString caption = button->text();
    if (caption.isEmpty())
        return;
    const QChar c = caption.at(0);
    // The character goes straight to the focus widget, a press alone.
    WindowServer::sendKeyEvent(c.unicode(), c.unicode(), Qt::NoModifier, true, false);
}

void CharMap::space()
{
    WindowServer::sendKeyEvent(' ', Qt::Key_Space, Qt::NoModifier, true, false);
}

void CharMap::backspace()
{
    WindowServer::sendKeyEvent(BackspaceCharacter, Qt::Key_Backspace, Qt::NoModifier, true, false);
}

void CharMap::up()
{
    // From offset 15 this gives -45, which refresh brings back to 0.
    m_offset -= ButtonCount;
    refresh();
}

void CharMap::down()
{
    m_offset += ButtonCount;
    refresh();
}
