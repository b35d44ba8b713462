/*
 * Checks the static KeyboardLayouts::table: the order of its layout codes, the plain column of
 * every layout against a hand-written table, all four columns of "en" and "de", the length of
 * every key string, which of the three row-end keys carry a label, and columns that must stay
 * blank. The expected strings are written with brace tokens, and keys() turns them into one
 * character per key id. layout() finds a table entry by code, and column() reads one character
 * position from each key in id order, so that it can be compared with such a string. The data
 * slots build their rows from ourPlainColumns() or from literals passed through keys().
 */
#include "screens/programming/KeyboardLayouts.h"
#include "tests/support/TestRegistry.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Rows as they are written down for the keyboard: characters as they
// stand, {blank}, {bar}, {backtick}, {backslash}, {quote} and {U+XXXX} for
// the ones hard to read.
QString keys(const QStringList& rows)
{
    // Only these six token forms are replaced; any other brace text passes through as it stands,
    // and a U+ token needs exactly four uppercase hex digits.
    static const QRegularExpression token(QStringLiteral("\\{(blank|bar|backtick|backslash|quote|U\\+[0-9A-F]{4})\\}"));
    // The rows are joined with nothing between them, so splitting them into rows only helps
    // reading: the result holds one character per key id, in id order.
    const QString joined = rows.join(QString());
    QString out;
    int at = 0;
    // Text between matches is copied unchanged and each token becomes one character, so
    // "a{blank}b" becomes "a b".
    for (QRegularExpressionMatchIterator it = token.globalMatch(joined); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // capturedStart() - at is the length of the literal text since the end of the previous
        // token, or since the start of the string.
        out += joined.mid(at, match.capturedStart() - at);
        const QString name = match.captured(1);
        if (name == "blank")
            out += ' ';
        else if (name == "bar")
            out += '|';
        else if (name == "backtick")
            out += '`';
        else if (name == "backslash")
            out += '\\';
        else if (name == "quote")
            out += '"';
        else
            out += QChar(name.mid(2).toUShort(nullptr, 16));
        // The next literal run starts just after this token's closing brace.
        at = match.capturedEnd();
    }
    // Adds whatever follows the last token; with no tokens the joined string comes back unchanged.
    return out + joined.mid(at);
}

// The plain column of every layout; row 4 of "uk" is xkb-data's.
const QList<QPair<QString, QStringList>>& ourPlainColumns()
{
    // Built once. Each layout's rows add up to 14 + 13 + 12 + 11 = 50 keys, as for "en" with its
    // backslash at the end of row 1 and blanks ending rows 2 and 3; "uk" gives only three rows, 39
    // keys. plainColumns checks both counts.
    static const QList<QPair<QString, QStringList>> table = {
        {"en", {"{backtick}1234567890-={backslash}", "qwertyuiop[]{blank}", "asdfghjkl;'{blank}", "<zxcvbnm,./"}},
        {"fr", {"²&é{quote}'(-è_çà)={blank}", "azertyuiop^$*", "qsdfghjklmù{blank}", "<wxcvbn,;:!"}},
        {"es", {"º1234567890'¡{blank}", "qwertyuiop{backtick}+{blank}", "asdfghjklñ'ç", "<zxcvbnm,.-"}},
        {"pt", {"{backslash}1234567890'«{blank}", "qwertyuiop+'{blank}", "asdfghjklçº~", "<zxcvbnm,.-"}},
        {"sv", {"§1234567890+´{blank}", "qwertyuiopå¨{blank}", "asdfghjklöä'", "<zxcvbnm,.-"}},
        {"no", {"{bar}1234567890+{backslash}{blank}", "qwertyuiopå¨{blank}", "asdfghjkløæ'", "<zxcvbnm,.-"}},
        {"da", {"½1234567890+´{blank}", "qwertyuiopå¨{blank}", "asdfghjklæø'", "<zxcvbnm,.-"}},
        {"de", {"^1234567890ß´{blank}", "qwertzuiopü+#", "asdfghjklöä{blank}", "<yxcvbnm,.-"}},
        {"fi", {"§1234567890+´{blank}", "qwertyuiopå¨'", "asdfghjklöä{blank}", "<zxcvbnm,.-"}},
        {"tr", {"{quote}1234567890*-{blank}", "qwertyuiopğü,", "asdfghjklşi{blank}", "<zxcvbnmöç."}},
        {"pl", {"{backtick}1234567890-={blank}", "qwertyuiop[]{blank}", "asdfghjkl;'{backslash}", "<zxcvbnm,./"}},
        {"it", {"{backslash}1234567890'ì{blank}", "qwertyuiopè+ù", "asdfghjklòà{blank}", "<zxcvbnm,.-"}},
        {"cs", {";+ěščřžýáíé=´{blank}", "qwertzuiopú)¨", "asdfghjklů§{blank}", "{backslash}yxcvbnm,.-"}},
        {"nl", {"@1234567890/°{blank}", "qwertyuiop¨*<", "asdfghjkl+´{blank}", "]zxcvbnm,.-"}},
        {"lt", {"{backtick}ąčęėįšųū„“-ž{blank}", "qwertyuiop[]{backslash}", "asdfghjkl;'{blank}", "–zxcvbnm,./"}},
        {"lv", {"{backtick}1234567890-={blank}", "qwertyuiop[]{backslash}", "asdfghjkl;'{blank}", "<zxcvbnm,./"}},
        {"sk", {";+ľščťžýáíé=´{blank}", "qwertzuiopúäň", "asdfghjklô§{blank}", "{backslash}yxcvbnm,.-"}},
        {"et", {"ˇ1234567890+´{blank}", "qwertyuiopüõ'", "asdfghjklöä{blank}", "<zxcvbnm,.-"}},
        {"sl", {"¸1234567890'+{blank}", "qwertzuiopšđž", "asdfghjklčć{blank}", "<yxcvbnm,.-"}},
        {"el", {"{backtick}1234567890-={blank}", ";Σερτυθιοπ[]{blank}", "ασδΦγηξκλ´'{backslash}", "{blank}ζχψωβνμ,./"}},
        {"ru", {"ё1234567890-={blank}", "йцукенгшщзхъ{backslash}", "фывапролджэ{blank}", "/ячсмитьбю."}},
        {"sr", {"{backtick}1234567890'+{blank}", "qwertzuiopšđž", "asdfghjklčć{blank}", "ѝyxcvbnm,.-"}},
        {"bg", {"(1234567890-.{blank}", ",уеишщксдзц;„", "ьяаожгтнвмч{blank}", "ѝюйъэфхпрлб"}},
        {"hr", {"{backtick}1234567890'+{blank}", "qwertzuiopšđž", "asdfghjklčć{blank}", "<yxcvbnm,.-"}},
        {"uk", {"’1234567890-={blank}", "йцукенгшщзхїґ", "фівапролджє{blank}"}},
        {"ro", {"{backtick}1234567890-={blank}", "qwertyuiop[]{backslash}", "asdfghjkl;'{blank}", "{backslash}zxcvbnm,.?"}},
        {"hu", {"0123456789öüó{blank}", "qwertzuiopőúű", "asdfghjkléá{blank}", "íyxcvbnm,.-"}},
    };
    return table;
}

// Linear search by code. It returns a pointer into the static table, or nullptr when no entry has
// that code.
const KeyboardLayouts::Layout* layout(const QString& code)
{
    for (const KeyboardLayouts::Layout& entry : KeyboardLayouts::table) {
        if (code == QLatin1String(entry.code))
            return &entry;
    }
    return nullptr;
}

// Builds a string from character position column of keys 0 to count - 1. plainColumns passes a
// shorter count so that "uk" compares only its 39 listed keys. at() counts UTF-16 units of the key
// decoded from UTF-8.
QString column(const KeyboardLayouts::Layout& entry, int column, int count = KeyboardLayouts::KeyCount)
{
    QString out;
    for (int id = 0; id < count; ++id)
        out += QString::fromUtf8(entry.keys[id]).at(column);
    return out;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestKeyboardLayouts : public QObject
{
    Q_OBJECT

private slots:
    void layoutsInOrder();
    void plainColumns_data();
    void plainColumns();
    void allColumnsOfEnAndDe_data();
    void allColumnsOfEnAndDe();
    void everyKeyHasFourCharacters();
    void oneBackslashKeyPerLayoutAndColumn();
    void columnsKeptBlank();
};

// The whole list of codes is compared, so adding, removing or moving a table entry fails here.
void TestKeyboardLayouts::layoutsInOrder()
{
    QStringList codes;
    for (const KeyboardLayouts::Layout& entry : KeyboardLayouts::table)
        codes << QLatin1String(entry.code);
    QCOMPARE(codes, QString("en fr es pt sv no da de fi tr pl it cs nl lt lv sk et sl el ru sr bg hr uk ro hu").split(' '));
}

// One row per layout, named by its code, holding the expanded plain column.
void TestKeyboardLayouts::plainColumns_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("plain");
    for (const auto& entry : ourPlainColumns())
        QTest::newRow(qPrintable(entry.first)) << entry.first << keys(entry.second);
}

void TestKeyboardLayouts::plainColumns()
{
    QFETCH(QString, code);
    QFETCH(QString, plain);
    const KeyboardLayouts::Layout* entry = layout(code);
    QVERIFY(entry);
    // Guards the hand-written table itself: a row one key short would move every later character
    // and make the next comparison misleading.
    QCOMPARE(plain.size(), code == "uk" ? 39 : 50);
    // Only the first plain.size() keys are compared, which leaves the unlisted fourth row of "uk"
    // out.
    QCOMPARE(column(*entry, 0, plain.size()), plain);
}

// The columns are numbered as the row names say: 1 is Shift, 2 is AltGr and 3 is Shift+AltGr, with
// 0 as the plain column.
void TestKeyboardLayouts::allColumnsOfEnAndDe_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en Shift") << "en" << 1
                              << keys({"~!@#$%^&*()_+{bar}", "QWERTYUIOP{}{blank}", "ASDFGHJKL:{quote}{blank}", ">ZXCVBNM<>?"});
    QTest::newRow("en AltGr") << "en" << 2
                              << keys({"{backtick}1234567890-={backslash}", "qwertyuiop[]{blank}", "asdfghjkl;'{blank}",
                                       "{bar}zxcvbnm,./"});
    QTest::newRow("en Shift+AltGr") << "en" << 3
                                    << keys({"~!@#$%^&*()_+{bar}", "QWERTYUIOP{}{blank}", "ASDFGHJKL:{quote}{blank}",
                                             "¦ZXCVBNM<>?"});
    QTest::newRow("de Shift") << "de" << 1
                              << keys({"°!{quote}§$%&/()=?{backtick}{blank}", "QWERTZUIOPÜ*'", "ASDFGHJKLÖÄ{blank}",
                                       ">YXCVBNM;:_"});
    QTest::newRow("de AltGr") << "de" << 2
                              << keys({"′¹²³¼½¬{[]}{backslash}¸{blank}", "@ł€¶ŧ←↓→øþ¨~’", "æſðđŋħ{U+0323}ĸł˝^{blank}",
                                       "<»«¢„“”µ,…–"});
    QTest::newRow("de Shift+AltGr") << "de" << 3
                                    << keys({"″¡⅛£¤⅜⅝⅞™±°¿˛{blank}", "ΩŁ€®Ŧ¥↑ıØÞ°¯˘", "ÆẞÐªŊĦ˙&Ł{U+0323}ˇ{blank}",
                                             ">›‹©‚‘’º;÷—"});
}

void TestKeyboardLayouts::allColumnsOfEnAndDe()
{
    QFETCH(QString, code);
    QFETCH(int, column);
    QFETCH(QString, expected);
    // Each expected string must cover all 50 keys before it is compared.
    QCOMPARE(expected.size(), 50);
    // The int named column hides the helper, hence ::column. layout() is dereferenced unchecked,
    // which relies on "en" and "de" being in the table.
    QCOMPARE(::column(*layout(code), column), expected);
}

void TestKeyboardLayouts::everyKeyHasFourCharacters()
{
    for (const KeyboardLayouts::Layout& entry : KeyboardLayouts::table) {
        for (int id = 0; id < KeyboardLayouts::KeyCount; ++id) {
            const QString key = QString::fromUtf8(entry.keys[id]);
            // Size is counted in UTF-16 units after decoding, so a key whose UTF-8 text has a
            // multi-byte character still counts it once. The failure names the layout, the key id
            // and its text.
            if (key.size() != KeyboardLayouts::Columns)
                QFAIL(qPrintable(QString("%1 key %2: \"%3\"").arg(entry.code).arg(id).arg(key)));
        }
    }
}

void TestKeyboardLayouts::oneBackslashKeyPerLayoutAndColumn()
{
    for (const KeyboardLayouts::Layout& entry : KeyboardLayouts::table) {
        for (int c = 0; c < KeyboardLayouts::Columns; ++c) {
            int labelled = 0;
            // Ids 13, 26 and 38 are the last keys of rows one to three, given row lengths of 14,
            // 13 and 12. A key counts as labelled in a column when its character there is not a
            // space.
            for (int id : {13, 26, 38})
                labelled += QString::fromUtf8(entry.keys[id]).at(c) != ' ' ? 1 : 0;
            // Each layout labels exactly one in its plain column, and no
            // column two.
            if (c == 0 ? labelled != 1 : labelled > 1)
                QFAIL(qPrintable(QString("%1 column %2 labels %3 backslash keys").arg(entry.code).arg(c).arg(labelled)));
        }
    }
}

// A blank key shows a space in that column, so an unused column is 50 spaces.
void TestKeyboardLayouts::columnsKeptBlank()
{
    // "pl" types nothing with AltGr, "el" has no key left of Z.
    QCOMPARE(column(*layout("pl"), 2), QString(50, ' '));
    QCOMPARE(column(*layout("pl"), 3), QString(50, ' '));
    // Key 39 is the first key of the fourth row; all four of its columns must be spaces.
    QCOMPARE(QString::fromUtf8(layout("el")->keys[39]), QString("    "));
}

// The test class is declared in this .cpp file with Q_OBJECT, so its moc output is included at the
// end.
KEYPAD_TEST_APPLESS_MAIN(TestKeyboardLayouts)
#include "tst_KeyboardLayouts.moc"
