#include "tests/support/Slowness.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// scripts/screenshots as a developer runs it: every page each panel's run
// lists has a picture, every picture it leaves is an 800 x 480 image with
// something drawn on it, the panels with troubles and with an alarm get a
// picture of every page the default panel does and differ from it where
// the panel's state shows, and the other panels get the states they are
// there for.
class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void listedPageWithoutPicture_data();
    void listedPageWithoutPicture();
    void everyPageIsPictured();
    void picturesMatchTheReferences_data();
    void picturesMatchTheReferences();
    void picturesAreTheSameAtEveryResolution();
};

namespace {

// True when more than a small share of the pixels differ from the corner's
// colour: a page that drew nothing, or only its background, fails.
bool showsSomething(const QImage& image)
{
    const QRgb corner = image.pixel(0, 0);
    qint64 other = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            other += line[x] != corner;
    }
    return other > qint64(image.width()) * image.height() / 200;
}

// The largest difference of any colour channel between two pictures of
// one size, outside the side menu's clock (the time of day the picture was
// taken).
int largestDifference(const QImage& a, const QImage& b)
{
    const QRect clock(688, 38, 112, 72);
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (clock.contains(x, y))
                continue;
            worst = std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
        }
    }
    return worst;
}

// The blank idle screen is one colour by design; any other pixel means it
// did not show, or showed something.
bool blankIdleScreen(const QImage& image)
{
    const QRgb blank = qRgb(0x4c, 0x4b, 0x4d);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != blank)
                return false;
        }
    }
    return true;
}

// The pages pictured in folder, each checked. What the keypad showed on its
// own ("<page>-at-start") depends on the panel, and popups a command raised
// when the panel answered ("<dialog>-over-<page>") come and go with its
// timing: both are left out.
QSet<QString> pictures(const QDir& folder)
{
    QSet<QString> pages;
    for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage image(folder.filePath(file));
        const bool blank = file.startsWith(QLatin1String("BannerBlankPageClass"));
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull() || image.size() != QSize(800, 480)
            || !(blank ? blankIdleScreen(rgb) : showsSomething(rgb))) {
            qWarning("%s is not a picture of the screen", qPrintable(folder.filePath(file)));
            return {};
        }
        const QString name = file.chopped(4);
        if (!name.contains(QLatin1String("-over-")) && !name.endsWith(QLatin1String("-at-start")))
            pages.insert(name);
    }
    return pages;
}

// names without those pattern matches.
template <typename Names>
Names without(Names names, const QRegularExpression& pattern)
{
    for (auto it = names.begin(); it != names.end();) {
        if (pattern.match(*it).hasMatch())
            it = names.erase(it);
        else
            ++it;
    }
    return names;
}

// What a keypad whose partition is in alarm never reaches, since the alarm
// page stays up: user programming's pages, the virtual keypad typed on and
// a code prompt (none goes over the alarm page).
template <typename Names>
Names withoutUnreachedInAlarm(const Names& names)
{
    static const QRegularExpression unreached(QStringLiteral(
        "^(SelectUserPage|UserSettingsPage|UserAttributesPage|UserPartPage|VirtualKeypadClass-cursor$|CodePageClass$)"));
    return without(names, unreached);
}

// Pictures of pages that show what the panel reports: each differs
// between the default, the troubles and the alarm panel, but the delay
// page, which shows an alarm and no trouble (the side menu hides its
// trouble indicator while a delay runs): it differs for the alarm.
const struct
{
    const char* page;
    bool showsTroubles;
} kPanelStatePages[] = {{"HomePageAClass", true},      {"HomePageBClass-panel", true}, {"ZoneStatusPageClass", true},
                        {"DelayPage-exit", false},     {"DelayPage-entry", false}};

// The picture in file, what lies in masked painted over.
QImage maskedPicture(const QString& file, const QRect& masked)
{
    QImage image = QImage(file).convertToFormat(QImage::Format_RGB32);
    if (!masked.isEmpty()) {
        QPainter painter(&image);
        painter.fillRect(masked, Qt::black);
    }
    return image;
}

// Whether two pictures show the same, the side menu's clock and date aside
// (they move on between the panels' runs), and what lies in masked.
bool samePicture(const QString& a, const QString& b, const QRect& masked = QRect())
{
    const QImage one = maskedPicture(a, masked);
    const QImage other = maskedPicture(b, masked);
    if (one.size() != other.size())
        return false;
    const QRect clock(688, 0, 112, 110);
    for (int y = 0; y < one.height(); ++y) {
        // Up to the clock on its rows, the whole row below it.
        const int width = y <= clock.bottom() ? clock.left() : one.width();
        if (std::memcmp(one.constScanLine(y), other.constScanLine(y), size_t(width) * sizeof(QRgb)) != 0)
            return false;
    }
    return true;
}

// The pictures in folder whose side menu (its logo as on home) shows
// another date than home, which reads the walk's one fixed moment: a page
// pictured before it settled, such as in the moments after a language
// change, shows the clock's placeholders ("--/--" over "----"). The time
// above it reads in the 12- or the 24-hour form, as the page chose.
QStringList otherMoments(const QDir& folder, const QImage& home)
{
    const QRect logo(688, 0, 112, 38);
    const QRect date(688, 78, 112, 24);
    const QImage homeLogo = home.copy(logo);
    const QImage homeDate = home.copy(date);
    QStringList other;
    for (const QString& file : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage image = QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32);
        if (image.copy(logo) == homeLogo && image.copy(date) != homeDate)
            other.append(file);
    }
    return other;
}

// The pages of every panel: the pictures of the system messages, which
// depend on the panel file, left out.
QSet<QString> withoutMessages(const QSet<QString>& pages)
{
    static const QRegularExpression messages(
        QStringLiteral("^(TroublePage|TroubleDevicesPage|AlarmMemoryPage|BannerPageClass|BannerScrolling)-"));
    return without(pages, messages);
}

// The names, sorted, comma-separated: a difference of page sets as a
// failure message shows it.
QString sortedNames(const QSet<QString>& names)
{
    QStringList sorted = names.values();
    sorted.sort();
    return sorted.join(QLatin1String(", "));
}

// The pages of list without a picture among files: a page "P" is pictured
// by "P.png" or by a picture of one of its states, "P-<state>.png".
QStringList unpictured(const QStringList& list, const QStringList& files)
{
    QStringList missing;
    for (const QString& page : list) {
        const bool pictured = std::any_of(files.begin(), files.end(), [&page](const QString& file) {
            return file == page + QLatin1String(".png")
                   || (file.startsWith(page + QLatin1Char('-')) && file.endsWith(QLatin1String(".png")));
        });
        if (!pictured)
            missing.append(page);
    }
    return missing;
}

// The names in folder's pages.txt, the pages the run found.
QStringList pageList(const QDir& folder)
{
    QFile file(folder.filePath(QStringLiteral("pages.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts scripts/screenshots into folder with the keypad on platform, the
// named panels only, at most jobs of them at once in a plain build.
void startWalk(QProcess* script, const QString& folder, const QString& platform, const QString& panels, int jobs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTREL_BUILD_DIR"), QStringLiteral(KESTREL_BUILD_DIR));
    // CTest built the programs this test lists.
    env.insert(QStringLiteral("KESTREL_PROGRAMS_BUILT"), QStringLiteral("1"));
    // The walk's waits for the panel follow this build's and machine's pace.
    env.insert(QStringLiteral("KESTREL_SLOWNESS"), QString::number(testSlowness()));
    // A walk of a plain build mostly waits for its panel: several panels at
    // once. Under the sanitizers and user-mode emulation a walk keeps much
    // of a core busy, and the suite's other tests fill the rest.
    env.insert(QStringLiteral("KESTREL_SCREENSHOTS_JOBS"), QString::number(testBuildSlowness() == 1 ? jobs : 1));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("KESTREL_SCREENSHOTS_PLATFORM"), platform);
    if (!panels.isEmpty())
        env.insert(QStringLiteral("KESTREL_SCREENSHOTS_PANELS"), panels);
    script->setProcessEnvironment(env);
    script->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script->start(QStringLiteral(KESTREL_SOURCE_DIR "/scripts/screenshots"), {folder});
}

// Waits for a walk started by startWalk: under the sanitizers and
// user-mode emulation every program runs several times slower.
bool walked(QProcess* script)
{
    return script->waitForFinished(std::max(480000, 240000 * testSlowness()))
           && script->exitStatus() == QProcess::NormalExit && script->exitCode() == 0;
}

} // namespace

void TestScreenshots::listedPageWithoutPicture_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("missing");

    QTest::newRow("the page itself") << QStringList{"OptionsPage"} << QStringList{"OptionsPage.png"} << QStringList{};
    QTest::newRow("one state of it") << QStringList{"LabelEditPageClass"}
                                     << QStringList{"LabelEditPageClass-en.png"} << QStringList{};
    QTest::newRow("a longer name is another page")
        << QStringList{"UserPartPage"} << QStringList{"UserPartPageClass.png"} << QStringList{"UserPartPage"};
    QTest::newRow("a dialog over the page is not the page")
        << QStringList{"HomePageAClass"} << QStringList{"AlertPageClass-over-HomePageAClass.png"}
        << QStringList{"HomePageAClass"};
    QTest::newRow("not a picture") << QStringList{"TroublePage"} << QStringList{"TroublePage-list.txt"}
                                   << QStringList{"TroublePage"};
    QTest::newRow("each missing one named")
        << QStringList{"CodePageClass", "DelayPage", "StatusPageClass"} << QStringList{"DelayPage-exit.png"}
        << QStringList{"CodePageClass", "StatusPageClass"};
}

// The completeness rule on its own: a page added later without a picture
// names itself.
void TestScreenshots::listedPageWithoutPicture()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, files);
    QFETCH(QStringList, missing);
    QCOMPARE(unpictured(list, files), missing);
}

void TestScreenshots::everyPageIsPictured()
{
    QDir out(QDir::current().filePath(QStringLiteral("screenshots")));
    QVERIFY(out.removeRecursively());

    QProcess script;
    startWalk(&script, out.path(), QString(), QString(), 4);
    QVERIFY(walked(&script));

    // Every page each run found has a picture, in every panel's folder.
    const QStringList folders = {QString(), "troubles", "alarm", "display-code", "unenrolled", "global", "photos"};
    for (const QString& name : folders) {
        const QDir folder(out.filePath(name));
        const QStringList list = pageList(folder);
        // The stack's home page and the label editor, a window of its own.
        QVERIFY2(list.contains("HomePageAClass") && list.contains("LabelEditPageClass"),
                 qPrintable(folder.filePath("pages.txt") + " lists not the pages found"));
        QStringList missing = unpictured(list, folder.entryList({"*.png"}, QDir::Files));
        if (name == QLatin1String("alarm"))
            missing = withoutUnreachedInAlarm(missing);
        QVERIFY2(missing.isEmpty(),
                 qPrintable("no picture in " + folder.path() + " of " + missing.join(QLatin1String(", "))));
        // Each page as a user reaches it: no picture shows a popup (an
        // "Invalid mode", a "No photos found") the walk did not ask for.
        QFile popups(folder.filePath(QStringLiteral("popups.txt")));
        QVERIFY2(popups.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(popups.fileName() + " not written"));
        const QByteArray unasked = popups.readAll().trimmed();
        QVERIFY2(unasked.isEmpty(),
                 qPrintable("popups the walk did not ask for, in " + folder.path() + ":\n" + QString::fromUtf8(unasked)));
    }

    const QSet<QString> plain = pictures(out);
    // Every clock in sight reads the one fixed moment, in every panel's
    // pictures: each page is pictured settled.
    const QImage home = QImage(out.filePath(QStringLiteral("HomePageAClass.png"))).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!home.isNull());
    for (const QString& name : folders) {
        const QDir folder(out.filePath(name));
        const QStringList other = otherMoments(folder, home);
        QVERIFY2(other.isEmpty(), qPrintable("the side menu reads another date than home's in " + folder.path() + ": "
                                             + other.join(QLatin1String(", "))));
    }
    // The home page, a page of the stack, the popups, the side menu and the dialogs.
    for (const char* page : {"HomePageAClass", "CodePageClass", "AlertPageClass-question", "AlertPageClass-message",
                             "StatusPageClass-please-wait", "SideMenu-installer", "SideMenu-indicator-trouble",
                             "EULAViewClass", "FirmwareUpdatePageClass", "ZoneStatusPageClass",
                             "ZoneStatusPageClass-bypass", "VirtualKeypadClass-cursor", "PartStatusPage",
                             "EmergencyPageClass"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // The contemporary home page in each look of its centre, and a refused
    // emergency alarm's notice over it.
    for (const char* page : {"HomePageBClass-panel", "HomePageBClass-armed", "HomePageBClass-notready",
                             "HomePageBClass-alarm-not-sent"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // The other home page as a user meets it, once chosen as home: the same
    // page area as its picture as home (its wheel's sectors filled).
    const QRect pageArea(0, 0, 688, 480);
    QVERIFY2(QImage(out.filePath("HomePageBClass.png")).convertToFormat(QImage::Format_RGB32).copy(pageArea)
                 == QImage(out.filePath("HomePageBClass-panel.png")).convertToFormat(QImage::Format_RGB32).copy(pageArea),
             "HomePageBClass.png is not the contemporary home page as home shows it");
    // The options menus in their enabling states, the user functions' pages.
    for (const char* page : {"OptionsPage-option84-off", "UserFunctionsPage-2", "UserFunctionsPage-3-authorize-update",
                             "DateTimePageClass-12h", "DateTimePageClass-24h", "AutoArmTimePageClass-day-off",
                             "EventPageClass-three-lines", "SmsProgPage-read", "PhoneEditPage-20-digits",
                             "RemoteResetPage-5-digit-code"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // The keypad configuration pages and the states a plain showing does not reach.
    for (const char* page : {"KeypadConfigPage", "KeypadConfigPage-clean-mode", "BacklightPageClass",
                             "KeypadOptsPage-extra-power", "HomeFuncsPageClass-from-slot",
                             "EnrollPageClass-force-enrol-off", "EnrollPageClass-force-enrol-on",
                             "EnrollPageClass-enrolling"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // The label page and its editor, a window of its own: the keyboard in
    // each language with Shift and with AltGr, the character map.
    for (const char* page : {"LabelsPage", "LabelsPage-Zones", "LabelEditPageClass-en", "LabelEditPageClass-en-caps",
                             "LabelEditPageClass-de-shift-altgr", "LabelEditPageClass-charmap",
                             "LabelEditPageClass-charmap-down"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    for (const char* language : {"en", "de", "fr", "el", "ru"}) {
        for (const char* layer : {"-shift", "-altgr"}) {
            const QString page = QStringLiteral("LabelEditPageClass-%1%2").arg(language, layer);
            QVERIFY2(plain.contains(page), qPrintable(page));
        }
    }
    // User programming: the selection page after its read, two users' menus,
    // user 2's attribute and partition pages, the tag and delete popups and
    // the code prompt (with option 28 on in "display-code"). These pages show
    // a user's data only on the road through access-code programming: none
    // of them is pictured bare.
    for (const char* page : {"SelectUserPageClass-read", "UserSettingsPage-user-1", "UserSettingsPage-user-2",
                             "UserAttributesPage-user-2", "UserPartPage-user-2", "UserSettingsPage-present-tag",
                             "UserSettingsPage-delete-user", "UserSettingsPage-code-prompt"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    for (const char* page : {"SelectUserPageClass", "UserSettingsPage", "UserAttributesPage", "UserPartPage",
                             "SmsProgPage", "PhotoSelectPageClass", "PhotoPageClass"})
        QVERIFY2(!plain.contains(QLatin1String(page)), page);
    // The photo pages without a picture, each opened as a user opens it.
    for (const char* page : {"PhotoPageClass-no-photos", "PhotoSelectPageClass-no-photos"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // The idle screens of modes 0 (the clock, here with the banner), 1 and 2.
    for (const char* page : {"BannerPageClass-idle", "BannerBlankPageClass-idle", "BannerPhotoPageClass-idle"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    // The system messages each panel file gives: the banner, the trouble
    // list down to a zone trouble's zones, the alarm history.
    for (const char* page : {"BannerPageClass-banner", "BannerScrolling-banner"})
        QVERIFY2(plain.contains(QLatin1String(page)), page);
    const QSet<QString> troubles = pictures(QDir(out.filePath(QStringLiteral("troubles"))));
    for (const char* page : {"TroublePage-list", "TroublePage-sub-level", "TroubleDevicesPage-zones"})
        QVERIFY2(troubles.contains(QLatin1String(page)), page);
    const QSet<QString> alarm = pictures(QDir(out.filePath(QStringLiteral("alarm"))));
    QVERIFY(alarm.contains(QStringLiteral("AlarmMemoryPage-history")));
    for (const char* state : {"troubles", "alarm", "display-code"}) {
        const QSet<QString> other = pictures(QDir(out.filePath(QLatin1String(state))));
        QVERIFY2(!other.isEmpty(), state);
        const QSet<QString> theirs = withoutMessages(other);
        QSet<QString> ours = withoutMessages(plain);
        if (QLatin1String(state) == QLatin1String("alarm"))
            ours = withoutUnreachedInAlarm(ours);
        QVERIFY2(theirs == ours,
                 qPrintable(QStringLiteral("%1 differs from the default panel; only there: %2; only in the default: %3")
                                .arg(QLatin1String(state), sortedNames(theirs - ours), sortedNames(ours - theirs))));
    }
    // Where the panel's state shows, the three panels give three pictures.
    const QStringList panels = {out.path(), out.filePath(QStringLiteral("troubles")),
                                out.filePath(QStringLiteral("alarm"))};
    for (const auto& state : kPanelStatePages) {
        const QString file = QLatin1String(state.page) + QStringLiteral(".png");
        QVERIFY2(plain.contains(QLatin1String(state.page)), state.page);
        for (int i = 0; i < panels.size(); ++i) {
            for (int j = i + 1; j < panels.size(); ++j) {
                // The default and the troubles panel differ in troubles only.
                if (!state.showsTroubles && j == 1)
                    continue;
                QVERIFY2(!samePicture(QDir(panels.at(i)).filePath(file), QDir(panels.at(j)).filePath(file)),
                         qPrintable(QStringLiteral("%1 is the same in %2 and %3").arg(file, panels.at(i), panels.at(j))));
            }
        }
    }
    // A keypad the panel has not enrolled: the enrolment page it starts on,
    // home without the menu, the enrolment and its outcome; then the walk.
    const QSet<QString> unenrolled = pictures(QDir(out.filePath(QStringLiteral("unenrolled"))));
    for (const char* page : {"EnrollPageClass-not-enrolled", "HomePageAClass-home-not-enrolled",
                             "EnrollPageClass-enrolling-first", "HomePageAClass-enrolled", "OptionsPage"})
        QVERIFY2(unenrolled.contains(QLatin1String(page)), page);
    QVERIFY(!samePicture(out.filePath("unenrolled/HomePageAClass-home-not-enrolled.png"),
                         out.filePath("HomePageAClass.png")));
    // The global keypad: its lock page waiting for the panel, the global
    // page as the walk and as the unlock show it, in both steps of its
    // alarm blink and with partitions in their delays.
    const QSet<QString> global = pictures(QDir(out.filePath(QStringLiteral("global"))));
    for (const char* page : {"HomePageKeypadClass", "HomePageKeypadClass-wait", "HomePageGlobalClass",
                             "HomePageGlobalClass-unlocked", "HomePageGlobalClass-alarm-blink-a",
                             "HomePageGlobalClass-alarm-blink-b", "HomePageGlobalClass-delays", "CodePageClass",
                             "OptionsPage-global-home"})
        QVERIFY2(global.contains(QLatin1String(page)), page);
    QVERIFY(!samePicture(out.filePath("global/HomePageGlobalClass-alarm-blink-a.png"),
                         out.filePath("global/HomePageGlobalClass-alarm-blink-b.png")));
    // The event buffer pictured with an event shows it: the event's box is
    // not as empty as on the page shown alone.
    const QRect eventBox(100, 150, 490, 235);
    QVERIFY2(QImage(out.filePath("EventPageClass-three-lines.png")).convertToFormat(QImage::Format_RGB32).copy(eventBox)
                 != QImage(out.filePath("EventPageClass.png")).convertToFormat(QImage::Format_RGB32).copy(eventBox),
             "the event buffer's picture shows no event");
    // On mains power with a card of pictures: the photo pages at work.
    const QSet<QString> photos = pictures(QDir(out.filePath(QStringLiteral("photos"))));
    for (const char* page : {"BannerBlankPageClass-idle", "BannerPhotoPageClass-idle",
                             "BannerPhotoPageClass-idle-no-photos", "PhotoSelectPageClass-photos",
                             "PhotoSelectPageClass-photos-one-off", "PhotoSelectPageClass-background",
                             "PhotoSelectPageClass-scanning", "PhotoPageClass-slideshow"})
        QVERIFY2(photos.contains(QLatin1String(page)), page);
}

void TestScreenshots::picturesMatchTheReferences_data()
{
    QTest::addColumn<QString>("page");
    // A few pages, pictured before the drawing was made cheaper, that
    // between them show every kind of drawing: pictures, icons in their
    // states, style-sheet faces, text with its shadow. (The label editor's
    // blinking text cursor is in either state when it is pictured.)
    for (const char* page : {"HomePageAClass", "HomePageBClass-armed", "CodePageClass", "ZoneStatusPageClass-bypass",
                             "VirtualKeypadClass-cursor"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestScreenshots::picturesMatchTheReferences()
{
    // The references were taken on x86-64, whose raster engine rounds
    // blended pixels differently from the board's plain code.
    if (qEnvironmentVariableIsSet("KESTREL_UNDER_EMULATION"))
        QSKIP("the reference pictures are x86-64's");
    QFETCH(QString, page);
    // Text is drawn once with its shadow into a picture and blended from
    // there: its anti-aliased edges may round up to 5 of 255 away from text
    // drawn straight onto the page. Everything else is the same.
    const int tolerance = 5;
    const QImage reference(QStringLiteral(KESTREL_SOURCE_DIR "/tests/screenshots/reference/") + page
                           + QStringLiteral(".png"));
    const QImage taken(QDir::current().filePath(QStringLiteral("screenshots/")) + page + QStringLiteral(".png"));
    QVERIFY2(!reference.isNull(), "no reference picture");
    QVERIFY2(!taken.isNull(), "no picture taken (everyPageIsPictured failed?)");
    QCOMPARE(taken.size(), reference.size());
    const int worst = largestDifference(taken.convertToFormat(QImage::Format_RGB32),
                                        reference.convertToFormat(QImage::Format_RGB32));
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
}

// Nothing on any page follows the resolution the screen reports (the
// board's frame buffer reports what its driver says): the panels that
// between them show every page, walked on a screen of 800 x 480 told as
// 51 and as 203 dots per inch, give the same pictures.
void TestScreenshots::picturesAreTheSameAtEveryResolution()
{
    // Two more walks at once: where a walk keeps much of a core busy, the
    // walk above is all this build's suite takes of it.
    if (testBuildSlowness() > 1)
        QSKIP("two walks at once keep the cores of this build busy");
    const QStringList sizes = {QStringLiteral("398x239"), QStringLiteral("100x60")};
    const QString panels = QStringLiteral("panel unenrolled global photos");
    std::vector<QDir> outs;
    std::vector<std::unique_ptr<QProcess>> scripts;
    for (const QString& mm : sizes) {
        outs.emplace_back(QDir::current().filePath(QStringLiteral("screenshots-") + mm));
        QVERIFY(outs.back().removeRecursively());
        scripts.push_back(std::make_unique<QProcess>());
        startWalk(scripts.back().get(), outs.back().path(),
                  QStringLiteral("vnc:size=800x480:port=0:mmsize=") + mm, panels, 2);
    }
    for (auto& script : scripts)
        QVERIFY(walked(script.get()));

    QStringList differing;
    int compared = 0;
    for (const QString& folder : {QString(), QStringLiteral("unenrolled"), QStringLiteral("global"),
                                  QStringLiteral("photos")}) {
        const QDir low(outs.front().filePath(folder));
        const QDir high(outs.back().filePath(folder));
        const QStringList files = low.entryList({QStringLiteral("*.png")}, QDir::Files);
        QVERIFY2(!files.isEmpty(), qPrintable(low.path()));
        QCOMPARE(files, high.entryList({QStringLiteral("*.png")}, QDir::Files));
        for (const QString& file : files) {
            // Pictures that move with time, not with the screen: what the
            // keypad showed on its own and the popups a command's answer
            // raised (the panel's timing), the status popup's wait, the
            // photo idle screen's and the photo frame's slideshows, the
            // user pages while their read may still raise a notice. The
            // walk holds the busy animation and the global page's blink
            // still: the delay and the global page's pictures compare.
            static const QRegularExpression timed(QStringLiteral(
                "-over-|-at-start|^StatusPageClass-please-wait|^EnrollPageClass-enrolling|^KeypadConfigPage-clean-mode"
                "|^BannerPhotoPageClass|^PhotoPageClass|^SelectUserPageClass\\.png"
                "|^RemoteResetPage-5-digit-code"));
            if (timed.match(file).hasMatch())
                continue;
            // The label editor's text field, with its blinking cursor.
            const QRect field = file.startsWith(QLatin1String("LabelEditPageClass")) ? QRect(18, 76, 756, 58) : QRect();
            ++compared;
            // The anti-aliased edges of a page's text now and then come out
            // a few steps of colour apart between two walks (shadowed text
            // is drawn straight or blended from its cached picture: up to 7
            // of 255 on the clock page's 150-pixel digits, on a loaded
            // machine); a size or a place that follows the resolution
            // moves edges, by far more than that.
            const int tolerance = 24;
            const QImage a = maskedPicture(low.filePath(file), field);
            const QImage b = maskedPicture(high.filePath(file), field);
            if (a.size() != b.size() || largestDifference(a, b) > tolerance)
                differing << QDir(folder).filePath(file);
        }
    }
    QVERIFY(compared > 0);
    QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 pictures differ: %3")
                                                 .arg(differing.size())
                                                 .arg(compared)
                                                 .arg(differing.join(QLatin1String(", ")))));
}

KEYPAD_TEST_GUILESS_MAIN(TestScreenshots)
#include "tst_Screenshots.moc"
