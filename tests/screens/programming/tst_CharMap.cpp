/*
 * Checks CharMap, an on-screen character picker: paging its character buttons over a character
 * list, taking characters from a MerlCodec, the keys its buttons type, and reset. CharMapRig shows
 * a KeyRecorder and gives it focus, so every key the map sends is recorded there; a button missing
 * by name stops the whole run. shown() sums the buttons up as "count first-last", and range()
 * builds the expected string for a slice of letters().
 */
#include "platform/KeyboardFilter.h"
#include "platform/WindowServer.h"
#include "screens/programming/CharMap.h"
#include "secpanel/MerlCodec.h"
#include "tests/support/KeyRecorder.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QtTest>

namespace {

// count characters from U+00C0 on: all drawn by DejaVu Sans.
QList<QChar> letters(int count)
{
    QList<QChar> list;
    for (int i = 0; i < count; ++i)
        list << QChar(0xC0 + i);
    return list;
}

struct CharMapRig
{
    CharMapRig()
    {
        recorder.show();
        recorder.activateWindow();
        // Typed keys go to the focus widget, so the recorder must be the active window before any
        // click.
        if (!QTest::qWaitForWindowActive(&recorder))
            qFatal("the window did not become active");
        recorder.setFocus();
    }

    QAbstractButton* button(const QString& name) const
    {
        auto* found = map.findChild<QAbstractButton*>(name);
        if (!found)
            qFatal("no button %s", qPrintable(name));
        return found;
    }
    // Character button k, row by row from the top left.
    QAbstractButton* character(int k) const
    {
        // Character rows are named from 2 and columns from 1: k = RowLength + 1 is m_btn3_2.
        return button(QString("m_btn%1_%2").arg(k / CharMap::RowLength + 2).arg(k % CharMap::RowLength + 1));
    }
    // What the 60 buttons show: the first and the last visible caption and
    // how many are visible.
    QString shown() const
    {
        int visible = 0;
        QString first, last;
        for (int k = 0; k < CharMap::ButtonCount; ++k) {
            if (character(k)->isHidden())
                continue;
            ++visible;
            // With nothing visible, first and last stay empty and the result is "0 -".
            if (first.isEmpty())
                first = character(k)->text();
            last = character(k)->text();
        }
        return QString("%1 %2-%3").arg(visible).arg(first, last);
    }
    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    KeyRecorder recorder;   // holds the focus
    CharMap map;
};

// The caption range of characters first..last of letters().
QString range(int visible, int first, int last)
{
    return QString("%1 %2-%3").arg(visible).arg(QChar(0xC0 + first)).arg(QChar(0xC0 + last));
}

class Watcher : public KeyboardFilter
{
public:
    Watcher() { WindowServer::addKeyboardFilter(this); }
    ~Watcher() override { WindowServer::removeKeyboardFilter(this); }
    bool filter(int, int, int, bool, bool) override
    {
        // Counts each key offered to the keyboard filters and lets it through by returning false.
        ++seen;
        return false;
    }
    int seen = 0;
};

} // namespace

class TestCharMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paging_data();
    void paging();
    void codecCharactersWithoutBlankAndDigits();
    void charactersAreTypedAsPressesOnly();
    void noCharactersLeavesDigitsSpaceAndBackspace();
    void resetShowsTheFirstPage();
    void grab();
};

void TestCharMap::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Asked for once, before any test registers keyboard filters through the window server.
    WindowServer::instance();
}

void TestCharMap::paging_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("presses");   // u: up, d: down
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");

    // Up to 60 characters fit one page with both arrows off. With 130, the first down shows 60 to
    // 119 and the second ends on the last character: 55 from 75 to 129. Up from there moves back
    // 60 to start at 15, and once more to 0.
    QTest::newRow("45") << 45 << "" << range(45, 0, 44) << false << false;
    QTest::newRow("60") << 60 << "" << range(60, 0, 59) << false << false;
    QTest::newRow("60, down changes nothing") << 60 << "d" << range(60, 0, 59) << false << false;
    QTest::newRow("70") << 70 << "" << range(60, 0, 59) << false << true;
    QTest::newRow("70 down: from a row start") << 70 << "d" << range(55, 15, 69) << true << false;
    QTest::newRow("70 down up") << 70 << "du" << range(60, 0, 59) << false << true;
    QTest::newRow("130 down") << 130 << "d" << range(60, 60, 119) << true << true;
    QTest::newRow("130 down down") << 130 << "dd" << range(55, 75, 129) << true << false;
    QTest::newRow("130 down down up") << 130 << "ddu" << range(60, 15, 74) << true << true;
    QTest::newRow("130 down down up up") << 130 << "dduu" << range(60, 0, 59) << false << true;
}

void TestCharMap::paging()
{
    QFETCH(int, count);
    QFETCH(QString, presses);
    QFETCH(QString, shown);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);

    CharMapRig rig;
    rig.map.setCharacters(letters(count));
    for (QChar press : presses) {
        // A disabled arrow takes no click; its slot runs all the same.
        QAbstractButton* arrow = rig.button(press == 'u' ? "m_btnUp" : "m_btnDown");
        // An enabled arrow is clicked; at an edge the slot is called directly and must change
        // nothing.
        if (arrow->isEnabled())
            QTest::mouseClick(arrow, Qt::LeftButton);
        else
            QMetaObject::invokeMethod(&rig.map, press == 'u' ? "up" : "down");
    }
    QCOMPARE(rig.shown(), shown);
    QCOMPARE(rig.button("m_btnUp")->isEnabled(), upEnabled);
    QCOMPARE(rig.button("m_btnDown")->isEnabled(), downEnabled);
}

void TestCharMap::codecCharactersWithoutBlankAndDigits()
{
    CharMapRig rig;
    MerlCodec* codec = new MerlCodec("de");
    rig.map.setCharacters(codec);
    const QList<QChar> offered = rig.map.characters();
    // More characters than buttons, so paging is needed; sorted, and without the blank and digits,
    // which have buttons of their own.
    QVERIFY(offered.size() > CharMap::ButtonCount);
    QVERIFY(std::is_sorted(offered.begin(), offered.end()));
    QVERIFY(!offered.contains(' '));
    for (char digit = '0'; digit <= '9'; ++digit)
        QVERIFY(!offered.contains(QChar(digit)));
    // What the codec has beyond that, the font can draw: the degree sign,
    // the arrows, a glyph of German.
    for (QChar c : {QChar('&'), QChar(0x00B0), QChar(0x2192), QChar(0x00F6)})
        QVERIFY2(offered.contains(c), qPrintable(QString(c)));
    // The display's katakana are not in the font.
    QVERIFY(codec->encodableChars().contains(QChar(0xFF71)));
    QVERIFY(!offered.contains(QChar(0xFF71)));
    for (int k = 0; k < CharMap::ButtonCount; ++k) {
        const QString caption = rig.character(k)->text();
        QVERIFY(caption != " " && !(caption.size() == 1 && caption.at(0).isDigit()));
    }
    delete codec;
}

void TestCharMap::charactersAreTypedAsPressesOnly()
{
    CharMapRig rig;
    // Given out of order; the buttons show the characters sorted by code, & then A then b.
    rig.map.setCharacters(QList<QChar>{'&', 'b', 'A'});
    QCOMPARE(rig.character(0)->text(), QString("&&"));   // "&" shows as one "&"
    QCOMPARE(rig.character(1)->text(), QString("A"));
    Watcher watcher;
    rig.click("m_btn1_8");          // the digit 7
    rig.click("m_btn2_1");          // &
    rig.click("m_btnSpace");
    rig.click("m_btnBS");
    // Each entry joins a key code in hex with its text: 37 with 7 for the digit seven, 1000003
    // with \b for backspace.
    QCOMPARE(rig.recorder.keys, QStringList({"press 377", "press 26&", "press 20 ", "press 1000003\b"}));
    // Straight to the focus widget, past the keyboard filters.
    QCOMPARE(watcher.seen, 0);
}

void TestCharMap::noCharactersLeavesDigitsSpaceAndBackspace()
{
    CharMapRig rig;
    // The cast picks the codec overload; a null codec leaves no characters.
    rig.map.setCharacters(static_cast<MerlCodec*>(nullptr));
    QCOMPARE(rig.shown(), QString("0 -"));
    QVERIFY(!rig.button("m_btnUp")->isEnabled());
    QVERIFY(!rig.button("m_btnDown")->isEnabled());
    // m_btn1_1 is the digit 0, recorded as 30 with 0.
    rig.click("m_btn1_1");
    rig.click("m_btnSpace");
    rig.click("m_btnBS");
    QCOMPARE(rig.recorder.keys, QStringList({"press 300", "press 20 ", "press 1000003\b"}));
}

void TestCharMap::resetShowsTheFirstPage()
{
    CharMapRig rig;
    rig.map.setCharacters(letters(130));
    rig.click("m_btnDown");
    // From the second page, reset goes back to the first 60.
    rig.map.reset();
    QCOMPARE(rig.shown(), range(60, 0, 59));
}

void TestCharMap::grab()
{
    KeypadLook look;
    CharMapRig rig;
    MerlCodec* codec = new MerlCodec("en");
    rig.map.setCharacters(codec);
    // Sized before the picture is taken; only the save is checked.
    rig.map.resize(795, 265);
    QVERIFY(keypadPicture(&rig.map).save("CharMap-en.png"));
    delete codec;
}

KEYPAD_TEST_MAIN(TestCharMap)
#include "tst_CharMap.moc"
