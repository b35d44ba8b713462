/*
 * Tests the on-screen keyboard: the captions and enabled state of its 50 character keys for each
 * language and modifier, the text typed into a focused line edit, the key events it sends through
 * the window server's keyboard filters, its log lines for unknown languages, and how the keys
 * look. KeyboardRig stacks a QLineEdit above the keyboard in an active window and takes focus away
 * from every key, so a click leaves focus in the field and typed characters land there. Character
 * keys are found by a flat id (0 to 49) turned into a row and position name, and modifier keys by
 * object name. Recorder sits in the window server's filter chain, writes down every press and
 * release, and can take one key so it never reaches the field.
 */
#include "platform/KeyboardFilter.h"
#include "platform/WindowServer.h"
#include "screens/programming/Keyboard.h"
#include "screens/programming/KeyboardHandler.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The keyboard under a text field that holds the focus, as the label
// editor has them: no key takes the focus.
struct KeyboardRig
{
    KeyboardRig()
    {
        // A fixed window of 800 by 330, with no margins, so the keys always get the same size and
        // place; the grab test measures colours inside those places.
        window.setGeometry(0, 0, 800, 330);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(field);
        layout->addWidget(keyboard);
        // With no key able to take focus, a click leaves focus in the field, which must receive
        // the typed characters.
        for (QAbstractButton* button : keyboard->findChildren<QAbstractButton*>())
            button->setFocusPolicy(Qt::NoFocus);
        window.show();
        window.activateWindow();
        // Key events go to the focus widget of the active window, so the tests cannot run if the
        // window never becomes active.
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the window did not become active");
        field->setFocus();
    }

    QAbstractButton* button(const QString& name) const
    {
        auto* found = keyboard->findChild<QAbstractButton*>(name);
        // A missing name stops the run with that name, rather than crashing later on a null
        // pointer.
        if (!found)
            qFatal("no button %s", qPrintable(name));
        return found;
    }
    // The character key of an id (0-13 row 1, 14-26 row 2, 27-38 row 3,
    // 39-49 row 4).
    QAbstractButton* key(int id) const
    {
        const int starts[] = {0, 14, 27, 39, 50};
        int row = 0;
        // Finds the last row start that is not above id. For example, id 27 gets past 14 and 27
        // but not 39, so row is 2 and the button is "m_btn3_1"; id 13 stays in row 0 and gives
        // "m_btn1_14".
        while (id >= starts[row + 1])
            ++row;
        return button(QString("m_btn%1_%2").arg(row + 1).arg(id - starts[row] + 1));
    }
    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    void set(const QString& name, bool on) const
    {
        // Modifier buttons toggle on each click, so the button is clicked only when its checked
        // state differs from the one wanted.
        if (button(name)->isChecked() != on)
            click(name);
    }

    QWidget window;
    QLineEdit* field = new QLineEdit;
    Keyboard* keyboard = new Keyboard;
};

// Writes down each key it sees, as "press|release <key in hex> <text>";
// takes the key named taken.
class Recorder : public KeyboardFilter
{
public:
    // The filter is added when the object is made and removed when it is destroyed, so it records
    // only the keys sent while it is alive.
    explicit Recorder(int taken = -1) : m_taken(taken) { WindowServer::addKeyboardFilter(this); }
    ~Recorder() override { WindowServer::removeKeyboardFilter(this); }

    bool filter(int unicode, int keycode, int, bool isPress, bool) override
    {
        // The key code is written in hex, so Shift shows as "1000020" (Qt::Key_Shift) and Q as
        // "51"; a unicode of 0xffff, which the modifier keys send, is written as "-".
        keys << QString("%1 %2 %3")
                    .arg(isPress ? "press" : "release")
                    .arg(keycode, 0, 16)
                    .arg(unicode == 0xffff ? QString("-") : QString(QChar(unicode)));
        // Returning true takes the key; with the default -1 nothing the keyboard sends is taken.
        return keycode == m_taken;
    }

    QStringList keys;

private:
    int m_taken;
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void captions_data();
    void captions();
    void altGrOfPolishDisablesEveryKey();
    void shortStringIsABlankKey();
    void shiftButtonsMirrorEachOther();
    void sameLanguageTwiceChangesNothing();
    void unknownCodeIsLoggedEscaped();

    void typing_data();
    void typing();
    void keysPassTheKeyboardFilters();
    void capsKeepsMatchingAfterALanguageChange();
    void grab();
};

void TestKeyboard::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    WindowServer::instance();
}

void TestKeyboard::captions_data()
{
    // An empty language skips setLanguage(), so the row checks the layout the keyboard starts
    // with.
    QTest::addColumn<QString>("language");   // empty: as built
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("altGr");
    QTest::addColumn<bool>("caps");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("en as built, id 0") << "" << false << false << false << 0 << "`" << true;
    QTest::newRow("en as built, id 13") << "" << false << false << false << 13 << "\\" << true;
    // A blank key has an empty caption and is disabled, but stays visible; captions() checks all
    // three.
    QTest::newRow("en as built, id 26 blank") << "" << false << false << false << 26 << "" << false;
    QTest::newRow("en as built, id 38 blank") << "" << false << false << false << 38 << "" << false;
    QTest::newRow("en as built, id 39") << "" << false << false << false << 39 << "<" << true;
    QTest::newRow("en Shift id 14") << "en" << true << false << false << 14 << "Q" << true;
    QTest::newRow("en Caps id 14") << "en" << false << false << true << 14 << "Q" << true;
    QTest::newRow("en Caps+Shift id 14") << "en" << true << false << true << 14 << "Q" << true;
    QTest::newRow("en Shift+AltGr id 39") << "en" << true << true << false << 39 << "¦" << true;
    // The caption is "&&" because a button reads a single "&" as a shortcut marker; typing() turns
    // it back into "&" before comparing.
    QTest::newRow("en Shift id 7: & shown") << "en" << true << false << false << 7 << "&&" << true;
    QTest::newRow("de plain id 26") << "de" << false << false << false << 26 << "#" << true;
    QTest::newRow("de plain id 13 blank") << "de" << false << false << false << 13 << "" << false;
    QTest::newRow("de AltGr id 14") << "de" << false << true << false << 14 << "@" << true;
    QTest::newRow("de Shift+AltGr id 14") << "de" << true << true << false << 14 << "Ω" << true;
    QTest::newRow("de Caps keeps ß") << "de" << false << false << true << 11 << "ß" << true;
    QTest::newRow("fr Shift id 1 (a digit)") << "fr" << true << false << false << 1 << "1" << true;
    // Bit 0 of modifiers sets Shift and bit 1 sets AltGr, so the four rows cover every Shift and
    // AltGr mix, and key 39 is blank in each of them.
    for (int modifiers = 0; modifiers < 4; ++modifiers)
        QTest::newRow(qPrintable(QString("el id 39, column %1").arg(modifiers)))
            << "el" << bool(modifiers & 1) << bool(modifiers & 2) << false << 39 << "" << false;
    QTest::newRow("ru plain id 14") << "ru" << false << false << false << 14 << "й" << true;
    QTest::newRow("ru Caps id 14") << "ru" << false << false << true << 14 << "Й" << true;
    // The last three rows cover language codes with no layout of their own: one falls back to en,
    // a stored code is mapped to another layout, and an unknown code also gives en.
    QTest::newRow("he gives en") << "he" << false << false << false << 0 << "`" << true;
    QTest::newRow("stored tk gives tr") << "tk" << false << false << false << 24 << "ğ" << true;
    QTest::newRow("unknown code gives en") << "zz" << false << false << false << 19 << "y" << true;
}

void TestKeyboard::captions()
{
    QFETCH(QString, language);
    QFETCH(bool, shift);
    QFETCH(bool, altGr);
    QFETCH(bool, caps);
    QFETCH(int, id);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    // The capture gets the rule that turns the screens.debug category on, so the keyboard's debug
    // lines are written during the row.
    LogCapture log(QStringLiteral("screens.debug=true"));
    KeyboardRig rig;
    if (!language.isEmpty())
        rig.keyboard->setLanguage(language);
    rig.set("m_btnLShift", shift);
    rig.set("m_btnAltGr", altGr);
    rig.set("m_btnCaps", caps);
    QCOMPARE(rig.key(id)->text(), caption);
    QCOMPARE(rig.key(id)->isEnabled(), enabled);
    QVERIFY(rig.key(id)->isVisible());
}

void TestKeyboard::altGrOfPolishDisablesEveryKey()
{
    KeyboardRig rig;
    rig.keyboard->setLanguage("pl");
    rig.set("m_btnAltGr", true);
    // With AltGr on under pl, every one of the KeyCount character keys is disabled; turning AltGr
    // off enables the keys again.
    for (int id = 0; id < KeyboardHandler::KeyCount; ++id)
        QVERIFY2(!rig.key(id)->isEnabled(), qPrintable(QString::number(id)));
    rig.set("m_btnAltGr", false);
    QVERIFY(rig.key(14)->isEnabled());
}

void TestKeyboard::shortStringIsABlankKey()
{
    // character() returns the character at the index, or a space when the index is past the end of
    // the string, the empty string included.
    QCOMPARE(KeyboardHandler::character("ab", 1, false), QChar('b'));
    QCOMPARE(KeyboardHandler::character("ab", 2, false), QChar(' '));
    QCOMPARE(KeyboardHandler::character("ab", 3, true), QChar(' '));
    QCOMPARE(KeyboardHandler::character(QString(), 0, false), QChar(' '));
}

void TestKeyboard::shiftButtonsMirrorEachOther()
{
    KeyboardRig rig;
    // Either Shift button checks the other and shifts the captions, so the two never disagree.
    rig.click("m_btnRShift");
    QVERIFY(rig.button("m_btnLShift")->isChecked());
    QCOMPARE(rig.key(14)->text(), QString("Q"));
    rig.click("m_btnLShift");
    QVERIFY(!rig.button("m_btnRShift")->isChecked());
    QCOMPARE(rig.key(14)->text(), QString("q"));
}

void TestKeyboard::sameLanguageTwiceChangesNothing()
{
    LogCapture log(QStringLiteral("screens.debug=true"));
    KeyboardRig rig;
    rig.keyboard->setLanguage("he");
    rig.keyboard->setLanguage("he");
    // Setting the same language a second time does nothing more: the fallback is logged once, and
    // the keyboard still reports "he" as its language even though the en layout is shown.
    QCOMPARE(log.matching("no layout").size(), 1);
    QCOMPARE(log.matching("no layout").first(), QString("Keyboard: no layout for language \"he\", \"en\" shown"));
    QCOMPARE(rig.keyboard->language(), QString("he"));
}

void TestKeyboard::unknownCodeIsLoggedEscaped()
{
    // The code comes from the settings file, which may hold anything.
    LogCapture log(QStringLiteral("screens.debug=true"));
    KeyboardRig rig;
    rig.keyboard->setLanguage("\x1b[2J\n");
    // Control characters in the code are written as \x escapes, so the log line stays on one line
    // and holds no terminal control sequence.
    QCOMPARE(log.matching("no layout"),
             QStringList("Keyboard: no layout for language \"\\x1b[2J\\x0a\", \"en\" shown"));
}

void TestKeyboard::typing_data()
{
    QTest::addColumn<QString>("language");
    // Buttons clicked in turn; "lang:xx" changes the language there.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("typed");

    QTest::newRow("plain") << "en" << QStringList{"m_btn2_1", "m_btn3_1", "m_btn1_2"} << "qa1";
    QTest::newRow("Shift for one character")
        << "en" << QStringList{"m_btnLShift", "m_btn2_1", "m_btn2_2"} << "Qw";
    QTest::newRow("right Shift too") << "en" << QStringList{"m_btnRShift", "m_btn2_1", "m_btn2_2"} << "Qw";
    QTest::newRow("AltGr for one character") << "de" << QStringList{"m_btnAltGr", "m_btn2_1", "m_btn2_1"} << "@q";
    QTest::newRow("Shift+AltGr") << "de" << QStringList{"m_btnLShift", "m_btnAltGr", "m_btn2_1"} << "Ω";
    QTest::newRow("Caps stays") << "en" << QStringList{"m_btnCaps", "m_btn2_1", "m_btn2_2", "m_btnCaps", "m_btn2_3"}
                                << "QWe";
    QTest::newRow("space and backspace keep Shift")
        << "en" << QStringList{"m_btn3_1", "m_btnLShift", "m_btnBS", "m_btnSpace", "m_btn2_1"} << " Q";
    QTest::newRow("&") << "en" << QStringList{"m_btnLShift", "m_btn1_8"} << "&";
    QTest::newRow("the backslash key where en labels it") << "en" << QStringList{"m_btn1_14"} << "\\";
    QTest::newRow("the backslash key where de labels it") << "de" << QStringList{"m_btn2_13"} << "#";
    // Under de, AltGr on this key types a single combining character on its own.
    QTest::newRow("a dead key types its accent") << "de" << QStringList{"m_btnAltGr", "m_btn3_7"} << QString(QChar(0x0323));
    QTest::newRow("Cyrillic") << "ru" << QStringList{"m_btnLShift", "m_btn2_1", "m_btn2_2"} << "Йц";
    QTest::newRow("language changed with Caps on")
        << "en" << QStringList{"m_btnCaps", "lang:de", "m_btn2_6", "m_btnCaps", "m_btn2_6"} << "Zz";
}

void TestKeyboard::typing()
{
    QFETCH(QString, language);
    QFETCH(QStringList, steps);
    QFETCH(QString, typed);

    KeyboardRig rig;
    rig.keyboard->setLanguage(language);
    for (const QString& step : steps) {
        if (step.startsWith("lang:")) {
            rig.keyboard->setLanguage(step.mid(5));
            continue;
        }
        // The caption is read before the click, because a click can release Shift or AltGr and
        // change the captions.
        const QString caption = rig.button(step)->text().replace("&&", "&");
        const int before = rig.field->text().size();
        rig.click(step);
        // A character key types what it showed.
        if (QRegularExpression("^m_btn\\d_\\d+$").match(step).hasMatch() && rig.field->text().size() > before)
            QCOMPARE(rig.field->text().mid(before), caption);
    }
    QCOMPARE(rig.field->text(), typed);
    // Shift and AltGr have let go after the last character key.
    QVERIFY(!rig.button("m_btnAltGr")->isChecked());
}

void TestKeyboard::keysPassTheKeyboardFilters()
{
    KeyboardRig rig;
    Recorder recorder;
    rig.click("m_btnLShift");
    rig.click("m_btn2_1");
    // Shift's press is sent when it is clicked, and its release only after the next character key
    // is released, so the Q arrives shifted.
    QCOMPARE(recorder.keys, QStringList({"press 1000020 -", "press 51 Q", "release 51 Q", "release 1000020 -"}));
    QCOMPARE(rig.field->text(), QString("Q"));

    // A filter that takes a key keeps it from the text field.
    Recorder taker(Qt::Key_W);
    rig.click("m_btn2_2");
    rig.click("m_btn2_3");
    QCOMPARE(rig.field->text(), QString("Qe"));
    // The taken "w" is still recorded, but it never reaches the field, which goes from "Q" to
    // "Qe".
    QCOMPARE(taker.keys, QStringList({"press 57 w", "release 57 w", "press 45 e", "release 45 e"}));
}

void TestKeyboard::capsKeepsMatchingAfterALanguageChange()
{
    LogCapture log(QStringLiteral("screens.debug=true"));
    KeyboardRig rig;
    rig.click("m_btnCaps");
    rig.keyboard->setLanguage("fr");
    // Caps still applies to the new layout: the fr key at id 14 shows "A", and typing follows the
    // caption both with Caps on and with Caps off.
    QCOMPARE(rig.key(14)->text(), QString("A"));
    rig.click("m_btn2_1");
    QCOMPARE(rig.field->text(), QString("A"));
    rig.click("m_btnCaps");
    rig.click("m_btn2_1");
    QCOMPARE(rig.field->text(), QString("Aa"));
    // No warning that the Caps key and the Caps state disagree is logged after the language
    // change.
    QVERIFY(log.matching("Caps key does not match Caps state!").isEmpty());
}

// Checked, Shift, Caps and AltGr wear the pressed face: their captions
// still read at 4.5:1. A blank key, disabled, wears a face of its own,
// darker than a key that types.
void TestKeyboard::grab()
{
    KeypadLook look;
    KeyboardRig rig;
    rig.keyboard->setLanguage("de");
    rig.set("m_btnLShift", true);
    rig.set("m_btnAltGr", true);
    rig.set("m_btnCaps", true);
    // RGB32 gives every pixel one plain form, so the colour measures below read the picture as it
    // looks on screen.
    const QImage picture = keypadPicture(rig.keyboard).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(picture.save("Keyboard-de-shift-altgr.png"));

    // Key 38 is blank in every column of this layout, key 37 types.
    QAbstractButton* blank = rig.key(38);
    QAbstractButton* typing = rig.key(37);
    QVERIFY(!blank->isEnabled() && blank->text().isEmpty());
    QVERIFY(typing->isEnabled());
    const auto face = [&](QAbstractButton* key) {
        const QRgb ink = typing->palette().color(typing->foregroundRole()).rgb();
        // The dominant colour inside the key, with a 9 pixel inset (10 at the bottom) to leave out
        // the key's edge, and with the caption ink of a typing key left out so the caption's own
        // pixels do not count.
        return screenlook::dominantColour(picture, screenlook::placeIn(key, rig.keyboard).adjusted(9, 9, -9, -10), QRegion(), &ink);
    };
    const QRgb blankFace = face(blank);
    const QRgb typingFace = face(typing);
    // The blank key must be both darker and at least 1.2:1 in contrast against a typing key, so it
    // can be told apart at a glance.
    QVERIFY2(screenlook::luminance(blankFace) < screenlook::luminance(typingFace)
                 && screenlook::contrast(blankFace, typingFace) >= 1.2,
             qPrintable(QStringLiteral("blank %1, typing %2").arg(QColor(blankFace).name(), QColor(typingFace).name())));

    for (const char* name : {"m_btnLShift", "m_btnRShift", "m_btnCaps", "m_btnAltGr"}) {
        QVERIFY(rig.button(name)->isChecked());
        const QVector<screenlook::Text> texts = screenlook::texts(rig.button(name), rig.keyboard, picture);
        // Each checked modifier must show exactly one caption, actually drawn, that passes
        // screenlook::MinTextContrast.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().drawn, name);
        QVERIFY2(texts.first().contrast >= screenlook::MinTextContrast,
                 qPrintable(QStringLiteral("%1 \"%2\": %3:1").arg(name, texts.first().text).arg(texts.first().contrast, 0, 'f', 2)));
    }
}

KEYPAD_TEST_MAIN(TestKeyboard)
#include "tst_Keyboard.moc"
