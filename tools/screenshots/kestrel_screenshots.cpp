// Pictures of every screen the keypad can show: builds the keypad program
// as start-up does, on the UDP link to a running panel simulator, waits
// until the panel model is read, then shows in turn every page of the main
// page's page stack, the popups, the side-menu states and the dialogs, and
// saves the 800 x 480 window (dialogs drawn over it) as "<page>.png", or
// "<page>-<state>.png" for a state of the page, in DIR; then lists the
// pages it found in DIR/pages.txt and the pictures that show a popup the
// walk did not ask for in DIR/popups.txt. Each page is shown as a user
// reaches it. The contemporary home page's wheel has
// each of its zones pressed once on the way (pressed and let go outside the
// wheel, so nothing is clicked).
// scripts/screenshots starts the simulator and runs this.
// With --rounds N it takes no pictures: it shows every page of the page
// stack in turn N times and prints the resident memory after each round
// ("round 1: N kB", then what malloc holds in use and free; scripts/bench).
// With --pictures no it walks the same way but grabs and writes nothing, so
// that its peak resident memory is the keypad's own (scripts/bench).
// Usage: kestrel_screenshots --panel PORT --port PORT --out DIR [--rounds N] [--pictures no]
//        kestrel_screenshots --make-photos DIR   (a few pictures for the
//        photo library, written into DIR)

#include "app/commands/GeneralCmd.h"
#include "app/framework/AlertPage.h"
#include "app/framework/Page.h"
#include "app/framework/Settings.h"
#include "app/framework/Style.h"
#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "devices/ui/Calibrate.h"
#include "devices/ui/EULAView.h"
#include "devices/SDMon.h"
#include "devices/ui/FirmwareUpdatePage.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "kivo/Application.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/UDPSocket.h"
#include "platform/PixelSizes.h"
#include "platform/SystemClock.h"
#include "screens/programming/AutoArmTimePage.h"
#include "screens/programming/DateTimePage.h"
#include "screens/programming/EnrollPage.h"
#include "screens/programming/EventBufferPage.h"
#include "screens/programming/HomeFuncsPage.h"
#include "screens/programming/KeypadConfigPage.h"
#include "screens/programming/Keyboard.h"
#include "screens/programming/KeypadOptsPage.h"
#include "screens/programming/LabelEditPage.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/OptionsPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/PictureSettingsPage.h"
#include "screens/programming/RemoteResetPage.h"
#include "screens/programming/SelectFuncPage.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/programming/SmsProgPage.h"
#include "screens/programming/UserFunctionsPage.h"
#include "screens/programming/UserSettingsPage.h"
#include "screens/status/AlarmMemoryPage.h"
#include "screens/status/BannerPhotoPage.h"
#include "screens/status/BannerScrolling.h"
#include "screens/status/ButtonWheel.h"
#include "screens/status/EmergencyPage.h"
#include "screens/status/HomePageGlobal.h"
#include "screens/status/HomePageKeypad.h"
#include "screens/status/PhotoSelectPage.h"
#include "screens/status/StatusTiming.h"
#include "screens/status/TrbAlrPage.h"
#include "screens/status/TroubleDevicesPage.h"
#include "screens/status/TroublePage.h"
#include "screens/status/VirtualKeypadPage.h"
#include "screens/status/ZoneStatusPage.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/CurPartition.h"
#include "secpanel/Panel.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "secpanel/UserBypass.h"
#include "secpanel/UserFunctions.h"
#include "secpanel/Zone.h"
#include "tools/LiveKeypad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {

// Long enough for a page's requests to the panel to be answered.
constexpr int SettleMs = 250;
// QImage::save's quality for PNG picks zlib's level: 89 is level 1.
constexpr int FastPngQuality = 89;
using livekeypad::settle;

// How many times slower than a plain build on an idle host the keypad and
// the panel answer here: KESTREL_SLOWNESS when the test suite measured it,
// else 5 under user-mode emulation. The waits for the panel grow by it;
// they end as soon as what they wait for came.
int pace()
{
    static const int factor = [] {
        const int given = qEnvironmentVariableIntValue("KESTREL_SLOWNESS");
        if (given >= 1)
            return given;
        return qEnvironmentVariableIsSet("KESTREL_UNDER_EMULATION") ? 5 : 1;
    }();
    return factor;
}

// Runs the event loop until no command waits for the panel and the link
// has been quiet for a while (a page's requests are answered then), at
// most SettleMs.
void settleQuiet(const livekeypad::Traffic& traffic)
{
    // On a slow machine the panel's answers take several times as long.
    static const int quietMs = std::min(SettleMs, SettleMs / 5 * pace());
    QElapsedTimer clock;
    clock.start();
    for (int seen = -1; clock.elapsed() < SettleMs
                        && (seen != traffic.reads() || !GeneralCmd::pendingList().isEmpty());) {
        seen = traffic.reads();
        settle(quietMs);
    }
}

// A step of the walk that did not come about: said on stderr, which
// scripts/screenshots shows, so a picture that is missing or named after
// another page has its cause next to it.
void missed(const QString& what)
{
    std::fprintf(stderr, "kestrel_screenshots: %s\n", qPrintable(what));
}

QString pageName(const QWidget* page)
{
    return page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className()) : page->objectName();
}

// Every page the keypad has now: the pages of the main page's page stack
// and the pages that are windows of their own (the label editor), by the
// names their pictures carry.
QSet<QString> pagesFound(MainPage* main)
{
    QSet<QString> names;
    const auto* stack = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    for (int i = 0; stack && i < stack->count(); ++i) {
        if (const auto* page = dynamic_cast<const Page*>(stack->widget(i)))
            names.insert(pageName(page));
    }
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (const auto* page = dynamic_cast<const Page*>(window))
            names.insert(pageName(page));
    }
    return names;
}

class Camera
{
public:
    // Without pictures the walk is the same, but nothing is grabbed or
    // written: what it holds is the keypad's alone.
    Camera(MainPage* main, const QString& folder, bool pictures)
        : m_main(main)
        , m_folder(folder)
        , m_pictures(pictures)
    {
    }

    // Whether a picture is of a popup the walk brought up itself (a
    // question, a message, a command's result it waits for): any other
    // popup in a picture is one the page raised where no user would meet it.
    enum Popup { NoPopup, PopupAsked };

    // The window as it shows now, with every other visible window (popups,
    // dialogs) drawn over it where it stands.
    bool shoot(QString name, Popup popup = NoPopup)
    {
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
        QString file = name;
        for (int n = 2; m_taken.contains(file); ++n)
            file = QStringLiteral("%1-%2").arg(name).arg(n);
        m_taken.insert(file);
        m_found += pagesFound(m_main);
        // A keypad that lost its panel shows that, not the page.
        if (!m_main->isReady())
            missed(QStringLiteral("%1 pictured while the keypad was not ready").arg(file));
        if (popup == NoPopup) {
            for (const AlertPage* alert : m_main->findChildren<AlertPage*>()) {
                if (alert->isVisible()) {
                    const auto* text = alert->findChild<QLabel*>(QStringLiteral("m_lblText"));
                    m_unasked << QStringLiteral("%1: \"%2\"").arg(file, text ? text->text() : QString());
                }
            }
        }
        if (!m_pictures)
            return true;

        // A busy animation in sight shows its first frame, so that the
        // picture is the same whenever it is taken; it runs on afterwards.
        QList<QMovie*> held;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            for (const QLabel* label : window->findChildren<QLabel*>()) {
                QMovie* movie = label->movie();
                if (movie && label->isVisible() && movie->state() == QMovie::Running && !held.contains(movie)) {
                    movie->setPaused(true);
                    movie->jumpToFrame(0);
                    held << movie;
                }
            }
        }
        const auto goOn = qScopeGuard([&held] {
            for (QMovie* movie : qAsConst(held))
                movie->setPaused(false);
        });

        QPixmap picture = m_main->grab();
        QPainter painter(&picture);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == m_main || !window->isVisible())
                continue;
            const QPoint at = window->geometry().topLeft() - m_main->geometry().topLeft();
            // An opaque window is painted straight into the picture: a grab
            // of its own would hold another picture of up to the whole
            // screen meanwhile. A translucent one is grabbed and laid over,
            // so that its pixels blend as they always did.
            if (window->testAttribute(Qt::WA_TranslucentBackground))
                painter.drawPixmap(at, window->grab());
            else
                window->render(&painter, at);
        }
        painter.end();
        const QString path = QDir(m_folder).filePath(file + QStringLiteral(".png"));
        // zlib's fastest level: a third of the default's time for a file a
        // quarter larger, which counts where hundreds are written under
        // emulation.
        if (!picture.save(path, "PNG", FastPngQuality)) {
            std::fprintf(stderr, "kestrel_screenshots: cannot write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }

    // The pages there were at any picture.
    QSet<QString> found() const { return m_found; }
    // The pictures that show a popup the walk did not ask for, each with the
    // popup's text.
    QStringList unasked() const { return m_unasked; }

private:
    MainPage* m_main;
    QString m_folder;
    bool m_pictures;
    QSet<QString> m_taken;
    QSet<QString> m_found;
    QStringList m_unasked;
};

// The list of the pages found, one name a line, sorted, as "pages.txt" in
// folder: a page without a picture "<page>.png" or "<page>-<state>.png"
// there was missed by the walk.
bool writePageList(const QSet<QString>& names, const QString& folder)
{
    QStringList sorted = names.values();
    sorted.sort();
    QFile file(QDir(folder).filePath(QStringLiteral("pages.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || file.write(sorted.join(QLatin1Char('\n')).toUtf8() + '\n') < 0 || !file.flush()) {
        std::fprintf(stderr, "kestrel_screenshots: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// "popups.txt" in folder: the pictures that show a popup the walk did not
// ask for, one a line with the popup's text; empty when there are none.
bool writeUnaskedPopups(const QStringList& pictures, const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("popups.txt")));
    const QByteArray lines = pictures.isEmpty() ? QByteArray() : pictures.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) || file.write(lines) < 0
        || !file.flush()) {
        std::fprintf(stderr, "kestrel_screenshots: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    for (const QString& picture : pictures)
        missed(QStringLiteral("a popup the walk did not ask for in %1").arg(picture));
    return true;
}

// A dialog that runs its own event loop (a command's result, raised when
// the panel answers a page's request) would hold the walk: each one is
// pictured as "<dialog>-over-<page>" and answered.
class ModalGuard : public QObject
{
public:
    ModalGuard(Camera* camera, MainPage* main)
        : m_camera(camera)
    {
        m_timer.setInterval(SettleMs / 2);
        QObject::connect(&m_timer, &QTimer::timeout, [this, main] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog != m_own) {
                const QWidget* page = main->currentPage();
                m_camera->shoot(pageName(dialog) + QStringLiteral("-over-") + (page ? pageName(page) : QString()),
                                Camera::PopupAsked);
                dialog->reject();
            }
        });
        m_timer.start();
    }

    // A popup the walk shows itself, without a loop of its own.
    void setOwn(QDialog* dialog) { m_own = dialog; }
    // While the walk answers a dialog itself.
    void setPaused(bool paused)
    {
        if (paused)
            m_timer.stop();
        else
            m_timer.start();
    }

private:
    QDialog* m_own = nullptr;
    Camera* m_camera;
    QTimer m_timer;
};

// Runs the event loop until done() holds, at most limitMs (by default a
// wait for the panel's answer at this machine's pace); whether it does.
template <typename Done>
bool settleUntil(Done done, int limitMs = -1)
{
    if (limitMs < 0)
        limitMs = 12 * SettleMs * pace();
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        settle(SettleMs / 5);
    return done();
}

// The global page's partitions in alarm in the first look of their blink,
// where the page shows: its picture is the same whenever it is taken.
void firstBlinkStep(MainPage* main)
{
    auto* global = main->findChild<HomePageGlobal*>();
    if (!global || !global->isVisible())
        return;
    if (!global->blinkPhase())
        global->onTimeout();
    global->onTimeout();
}

// Runs the event loop until no command of the keypad waits to be sent or
// answered. The commands of a page the walk left (its read, the end of its
// mode) go out one after another behind any command still unanswered; a
// mode the walk enters itself, outside that queue, must not reach the panel
// before them, or their end of the page's mode ends the walk's.
void commandsAnswered()
{
    // On a loaded machine the link may hold a request until the panel's
    // next poll.
    if (!settleUntil([] { return GeneralCmd::pendingList().isEmpty(); }, 120 * SettleMs * pace()))
        missed(QStringLiteral("the keypad's commands were not answered"));
}

// A keypad whose partition is in alarm keeps the alarm page up: the pages
// only reached from elsewhere are not pictured there.
bool alarmPageStays(const MainPage* main)
{
    return main->curPartition()->status().alarm;
}

// The zone page in the panel's bypass mode with a zone bypassed, and the
// virtual keypad with the panel's display and its cursor in the "on" phase
// of its blinking. Both modes are entered and left at the panel as the
// keypad does; the bypass mode takes the panel file's master code.
void zonesAndKeypad(MainPage* main, Camera& camera)
{
    secpanel::UserBypass* bypass = main->curPartition()->userBypass();
    auto* zones = main->findChild<ZoneStatusPage*>();
    commandsAnswered();
    if (bypass && zones && bypass->enter(QStringLiteral("1234"), nullptr, nullptr)
        && settleUntil([bypass] { return bypass->state == secpanel::Activity::Entered; })) {
        const QVector<secpanel::Zone*> list = main->curPartition()->zones();
        if (list.size() > 1) {
            secpanel::Zone* zone = list.at(1);
            bypass->bypassZone(zone, true, nullptr, nullptr);
            // The panel's answer and the zone's new state come later on a
            // slow machine.
            if (!settleUntil([zone] { return zone->bypassed; }, 10 * SettleMs * pace()))
                missed(QStringLiteral("the panel did not bypass the zone"));
        }
        main->showPage(zones);
        settle(SettleMs);
        // The keypad's own notice that a bypass became active has come and
        // gone by the time a user looks at the zones.
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
        camera.shoot(pageName(zones) + QStringLiteral("-bypass"));
        main->goHome(true);
        settle(SettleMs);
    } else {
        missed(QStringLiteral("the panel did not enter its bypass mode"));
    }

    // The alarm page offers no way to the virtual keypad.
    if (alarmPageStays(main))
        return;
    auto* keypad = main->findChild<VirtualKeypadPage*>();
    main->doNav(PageManager::NavVirtualKeypad);
    if (keypad && settleUntil([main, keypad] { return main->currentPage() == keypad; })) {
        settle(SettleMs);
        for (const char* key : {"m_btn1", "m_btn2", "m_btn3"}) {
            keypad->findChild<QPushButton*>(QLatin1String(key))->click();
            settle(SettleMs / 5);
        }
        settle(SettleMs);
        keypad->blinkTimer()->stop();
        if (!keypad->blinkOn())
            keypad->cursorBlinkTimeout();
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
        camera.shoot(pageName(keypad) + QStringLiteral("-cursor"));
        keypad->blinkTimer()->start();
        main->goHome(true);
        settle(SettleMs);
    } else {
        missed(QStringLiteral("the panel did not switch its keypad on"));
    }
}

// The enabled, shown list button of a button page whose text starts with
// text (any such button for an empty text); null without one.
QAbstractButton* listButton(const QWidget* page, const QString& text)
{
    for (const QButtonGroup* group : page->findChildren<QButtonGroup*>()) {
        for (QAbstractButton* button : group->buttons()) {
            if (!button->isHidden() && button->isEnabled() && button->text().startsWith(text))
                return button;
        }
    }
    return nullptr;
}

// Leaves every page, as often as a page keeps itself (a trouble sub-level
// climbs one level a time).
void backHome(MainPage* main)
{
    for (int i = 0; i < 4 && main->currentPage() != main->home(); ++i) {
        main->goHome(true);
        settle(SettleMs);
    }
}

// The system messages the panel file gives: the trouble list read through
// the troubles menu, a trouble group's own troubles and a zone trouble's
// zones; the alarm history; the banner as idle screen 0 and on its own page.
void messages(MainPage* main, Camera& camera)
{
    auto* menu = main->findChild<TrbAlrPage*>();
    if (!menu)
        return;
    TroublePage* troubles = menu->troublePage();
    if (main->curPartition()->status().troubles) {
        menu->openTroubles();
        if (settleUntil([main, troubles] { return main->currentPage() == troubles; })) {
            settle(SettleMs);
            camera.shoot(QStringLiteral("TroublePage-list"));
            // Down the zone faults to their zones, when the panel has them.
            if (QAbstractButton* group = listButton(troubles, QStringLiteral("Device Faults"))) {
                group->click();
                if (settleUntil([troubles] { return troubles->level() == 1; })) {
                    settle(SettleMs);
                    camera.shoot(QStringLiteral("TroublePage-sub-level"));
                    if (QAbstractButton* devices = listButton(troubles, QString())) {
                        devices->click();
                        if (settleUntil([main, troubles] { return main->currentPage() == troubles->devicesPage(); }))
                            camera.shoot(QStringLiteral("TroubleDevicesPage-zones"));
                    }
                }
            }
        } else {
            missed(QStringLiteral("the troubles could not be read"));
        }
        backHome(main);
    }

    AlarmMemoryPage* history = menu->alarmMemoryPage();
    if (main->curPartition()->status().alarmMemory) {
        menu->openAlarmMemory(0);
        if (settleUntil([main, history] { return main->currentPage() == history; })) {
            settle(SettleMs);
            camera.shoot(QStringLiteral("AlarmMemoryPage-history"));
            if (auto* next = history->findChild<QAbstractButton*>(QStringLiteral("m_btnRight")); next && next->isEnabled()) {
                next->click();
                settle(SettleMs / 5);
                camera.shoot(QStringLiteral("AlarmMemoryPage-next"));
            }
        } else {
            missed(QStringLiteral("the alarm memory could not be read"));
        }
        backHome(main);
    }

    if (main->hasBanner()) {
        Settings* settings = Settings::instance();
        const int mode = settings->ssMode();
        settings->setSSMode(0);
        main->startScreenSaver(true);
        settle(SettleMs);
        camera.shoot(QStringLiteral("BannerPageClass-banner"));
        main->startScreenSaver(false);
        settings->setSSMode(mode);
        main->showBannerScrollingPage();
        settle(SettleMs);
        camera.shoot(pageName(main->currentPage()) + QStringLiteral("-banner"));
        backHome(main);
    }
}

struct Options
{
    quint16 panelPort = 0;
    quint16 port = 0;
    QString folder;
    int rounds = 0;
    bool pictures = true;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: kestrel_screenshots --panel PORT --port PORT --out DIR [--rounds N] [--pictures no]\n");
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            usage();
        const char* value = argv[++i];
        if (std::strcmp(argv[i - 1], "--panel") == 0)
            options.panelPort = quint16(std::strtoul(value, nullptr, 10));
        else if (std::strcmp(argv[i - 1], "--port") == 0)
            options.port = quint16(std::strtoul(value, nullptr, 10));
        else if (std::strcmp(argv[i - 1], "--out") == 0)
            options.folder = QString::fromLocal8Bit(value);
        else if (std::strcmp(argv[i - 1], "--rounds") == 0)
            options.rounds = int(std::strtol(value, nullptr, 10));
        else if (std::strcmp(argv[i - 1], "--pictures") == 0 && std::strcmp(value, "no") == 0)
            options.pictures = false;
        else
            usage();
    }
    if (options.panelPort == 0 || options.folder.isEmpty())
        usage();
    return options;
}

template <typename T>
T* pageOf(MainPage* main)
{
    return main->findChild<T*>();
}

void setClockMode(bool twentyFourHour)
{
    Settings* settings = Settings::instance();
    settings->m_24HourClock = twentyFourHour;
    emit settings->clockModeChanged(twentyFourHour);
}

// The user functions' pages in the states worth seeing: the date page on
// both clocks, a schedule with a day off, an event of three lines, the phone
// list and a long number on the digit pad, and the remote reset's entry.
void userFunctionPictures(MainPage* main, Camera& camera)
{
    auto* date = pageOf<DateTimePage>(main);
    const bool hr24 = Settings::instance()->is24HourClock();
    for (const bool mode : {false, true}) {
        setClockMode(mode);
        main->showPage(date);
        settle(SettleMs / 5);
        camera.shoot(pageName(date) + (mode ? QStringLiteral("-24h") : QStringLiteral("-12h")));
        main->goHome(true);
    }
    setClockMode(hr24);

    auto* schedule = pageOf<AutoArmTimePage>(main);
    schedule->setTimes({QTime(), QTime(22, 0), QTime(22, 0), QTime(), QTime(22, 0), QTime(22, 30), QTime()});
    main->showPage(schedule);
    schedule->selectDay(Qt::Tuesday);
    settle(SettleMs / 5);
    camera.shoot(pageName(schedule) + QStringLiteral("-day-on"));
    schedule->selectDay(Qt::Wednesday);
    settle(SettleMs / 5);
    camera.shoot(pageName(schedule) + QStringLiteral("-day-off"));
    main->goHome(true);

    // The panel reads out its events and phone numbers only in user
    // functions, which the master code enters.
    secpanel::UserFunctions* functions = main->curPartition()->userFunctions();
    commandsAnswered();
    functions->enter(QStringLiteral("1234"), nullptr, nullptr);
    if (!settleUntil([functions] { return functions->state == secpanel::Activity::Entered; }))
        missed(QStringLiteral("the panel did not enter user functions"));
    auto* events = pageOf<EventBufferPage>(main);
    main->showPage(events);
    events->setIterator(functions->eventIterator());
    auto* prev = events->findChild<QAbstractButton*>(QStringLiteral("m_btnPrev"));
    if (settleUntil([prev] { return prev->isEnabled(); }, 10 * SettleMs * pace()))
        camera.shoot(pageName(events) + QStringLiteral("-three-lines"));
    else
        missed(QStringLiteral("the event was not read"));
    main->goHome(true);

    // The user functions menu's own phone list.
    auto* phones = pageOf<SmsProgPage>(main);
    main->showPage(phones);
    if (!settleUntil([] { return GeneralCmd::pendingList().isEmpty(); }, 40 * SettleMs * pace()))
        missed(QStringLiteral("the phone numbers were not read"));
    settle(SettleMs);
    camera.shoot(pageName(phones) + QStringLiteral("-read"));
    phones->setPhoneNumber(1);
    for (int i = 0; i < 20; ++i)
        phones->editor()->digit((i + 5) % 10);
    settle(SettleMs / 5);
    camera.shoot(pageName(phones->editor()) + QStringLiteral("-20-digits"));
    main->goHome(true);
    settleUntil([] { return GeneralCmd::pendingList().isEmpty(); }, 10 * SettleMs * pace());
    if (functions->state != secpanel::Activity::Idle) {
        functions->exit(nullptr, nullptr);
        settleUntil([functions] { return functions->state == secpanel::Activity::Idle; });
    }

    auto* reset = pageOf<RemoteResetPage>(main);
    reset->setResetCode(QStringLiteral("12345"));
    main->showPage(reset);
    for (int d : {5, 4, 3})
        reset->digit(d);
    settle(SettleMs / 5);
    camera.shoot(pageName(reset) + QStringLiteral("-5-digit-code"));
    reset->setResetCode(QString());
    main->goHome(true);
    settle(SettleMs / 5);
}

// States of the keypad configuration and enrolment pages a plain showPage
// does not reach.
void shootKeypadConfigurationStates(MainPage* main, Camera& camera, ModalGuard& guard)
{
    if (auto* config = main->findChild<KeypadConfigPage*>()) {
        main->showPage(config);
        config->showCleanPage();
        settle(SettleMs / 5);
        camera.shoot(pageName(config) + QStringLiteral("-clean-mode"));
        main->goHome(true);
        settle(SettleMs / 5);
    }

    if (auto* options = main->findChild<KeypadOptsPage*>()) {
        main->showPage(options);
        settle(SettleMs / 5);
        auto* extraPower = options->findChild<QAbstractButton*>(QStringLiteral("m_opt1"));
        if (!extraPower || extraPower->isChecked()) {
            missed(QStringLiteral("the extra power option is not there to switch on"));
        } else {
            guard.setPaused(true);
            QTimer::singleShot(SettleMs / 5, main, [main, options, &camera] {
                if (auto* agreement = main->findChild<EULAView*>()) {
                    camera.shoot(pageName(options) + QStringLiteral("-extra-power"));
                    agreement->reject();
                } else {
                    missed(QStringLiteral("no agreement over the extra power option"));
                }
            });
            extraPower->click();
            guard.setPaused(false);
        }
        main->goHome(true);
        settle(SettleMs / 5);
    }

    if (auto* select = main->findChild<SelectFuncPage*>()) {
        main->showPage(select);
        select->selectSlot(0);
        settle(SettleMs / 5);
        camera.shoot(pageName(select->homeFuncsPage()) + QStringLiteral("-from-slot"));
        main->goHome(true);
        settle(SettleMs / 5);
    }

    if (auto* enrolment = main->findChild<EnrollPage*>()) {
        main->showPage(enrolment);
        for (bool allowed : {false, true}) {
            emit main->panel()->forceEnroll(allowed);
            settle(SettleMs / 5);
            camera.shoot(pageName(enrolment) + QStringLiteral("-force-enrol-")
                         + (allowed ? QStringLiteral("on") : QStringLiteral("off")));
        }
        // The panel takes the request and reports the outcome a second
        // later: "Enrolling" shows meanwhile. The outcome sends the keypad
        // home with its notice, so the walk goes on only after it came.
        enrolment->findChild<QPushButton*>(QStringLiteral("m_btnEnroll"))->click();
        settle(SettleMs * 2);
        camera.shoot(pageName(enrolment) + QStringLiteral("-enrolling"));
        if (!settleUntil([enrolment] { return !enrolment->enrolmentPending(); }, 60 * SettleMs * pace()))
            missed(QStringLiteral("the panel did not report the enrolment's outcome"));
        settle(SettleMs);
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
        main->goHome(true);
        settle(SettleMs / 5);
    }
}

// Changes the language as the panel does and runs the event loop until the
// open editor's keyboard has taken it: on a loaded machine a fixed settle
// pictured the layout of the language before.
void changeLanguage(LabelEditPage* editor, const QString& code)
{
    Settings::instance()->setLanguage(code);
    auto* keyboard = editor->findChild<Keyboard*>(QStringLiteral("m_kb"));
    if (keyboard && !settleUntil([keyboard, code] { return keyboard->language() == code; }))
        missed(QStringLiteral("the label editor's keyboard did not take the language ") + code);
}

// The label editor's keyboard in each language on its Shift and on its
// AltGr layer, as the panel's language change hands the language to it.
void keyboardLayers(LabelEditPage* editor, Camera& camera)
{
    Settings* settings = Settings::instance();
    const QString language = settings->language();
    for (const char* code : {"en", "de", "fr", "el", "ru"}) {
        changeLanguage(editor, QLatin1String(code));
        const struct
        {
            const char* key;
            const char* state;
        } layers[] = {{"m_btnLShift", "shift"}, {"m_btnAltGr", "altgr"}};
        for (const auto& layer : layers) {
            auto* key = editor->findChild<QAbstractButton*>(QLatin1String(layer.key));
            if (!key)
                continue;
            key->click();
            settle(SettleMs / 5);
            camera.shoot(pageName(editor) + QLatin1Char('-') + QLatin1String(code) + QLatin1Char('-')
                         + QLatin1String(layer.state));
            editor->setLabel(0, 1, 1);   // Shift and AltGr released
        }
    }
    settings->setLanguage(language);
}

// The label page on Zones, and its editor (a window of its own over the
// main window) opened on zone 1: the keyboard in several languages and
// modifiers, the character map on its first and a later page.
void labelPictures(MainPage* main, Camera& camera)
{
    auto* labels = main->findChild<LabelsPage*>();
    Settings* settings = Settings::instance();
    if (!labels || !settings)
        return;
    main->showPage(labels);
    labels->showNode(labels->root());
    labels->btnClicked(1);   // Zones
    settle(SettleMs / 5);
    camera.shoot(pageName(labels) + QStringLiteral("-Zones"));

    labels->btnClicked(0);   // zone 1
    LabelEditPage* editor = labels->editor();
    if (!editor)
        return;
    auto button = [editor](const char* name) { return editor->findChild<QAbstractButton*>(QLatin1String(name)); };
    struct Look
    {
        const char* language;
        const char* checked[2];
        const char* state;
    };
    const Look looks[] = {
        {"en", {}, "en"},
        {"de", {"m_btnLShift", "m_btnAltGr"}, "de-shift-altgr"},
        {"fr", {}, "fr"},
        {"el", {}, "el"},
        {"ru", {}, "ru"},
        {"en", {"m_btnCaps"}, "en-caps"},
    };
    for (const Look& look : looks) {
        // As the panel changes the language: the label page (at its root
        // again) hands it to the open editor.
        changeLanguage(editor, QLatin1String(look.language));
        for (const char* name : look.checked)
            if (name)
                button(name)->click();
        settle(SettleMs / 5);
        camera.shoot(pageName(editor) + QLatin1Char('-') + QLatin1String(look.state));
        editor->setLabel(0, 1, 1);   // Shift, AltGr and Caps released
    }
    keyboardLayers(editor, camera);
    button("m_btnMode")->click();
    settle(SettleMs / 5);
    camera.shoot(pageName(editor) + QStringLiteral("-charmap"));
    for (QAbstractButton* down : editor->findChildren<QAbstractButton*>(QStringLiteral("m_btnDown")))
        down->click();
    settle(SettleMs / 5);
    camera.shoot(pageName(editor) + QStringLiteral("-charmap-down"));
    editor->hide();
    main->goHome(true);
    settle(SettleMs / 5);
}

// The options menu's enabling states and the user functions' further
// screens: on a global keypad the menu with the global home page on, else
// with option 84 (the keypad's partition) off; the user functions' second
// and third screens, and "Authorize Update" enabled as the panel's pending
// update makes it.
void optionsMenuPictures(MainPage* main, Camera& camera)
{
    auto* options = main->findChild<OptionsPage*>();
    if (!options)
        return;
    Settings* settings = Settings::instance();
    if (main->panel()->isGlobalKeypad()) {
        const bool globalHome = main->onHomePageGlobal();
        main->modes()->setOnHomePageGlobal(true);
        main->showPage(options);
        settle(SettleMs / 5);
        camera.shoot(pageName(options) + QStringLiteral("-global-home"));
        main->modes()->setOnHomePageGlobal(globalHome);
    } else {
        const int assigned = settings->keypadAssignedPartition;
        settings->keypadAssignedPartition = 0;
        main->showPage(options);
        settle(SettleMs / 5);
        camera.shoot(pageName(options) + QStringLiteral("-option84-off"));
        settings->keypadAssignedPartition = assigned;
    }
    main->goHome(true);
    settle(SettleMs / 5);

    UserFunctionsPage* functions = options->userFunctionsPage();
    main->showPage(functions);
    functions->pageDown();
    settle(SettleMs / 5);
    camera.shoot(pageName(functions) + QStringLiteral("-2"));
    functions->pageDown();
    settle(SettleMs / 5);
    camera.shoot(pageName(functions) + QStringLiteral("-3"));
    emit main->authorizeUpdateChanged(true);
    functions->refresh();
    functions->pageDown();
    functions->pageDown();
    settle(SettleMs / 5);
    camera.shoot(pageName(functions) + QStringLiteral("-3-authorize-update"));
    emit main->authorizeUpdateChanged(false);
    main->goHome(true);
    settle(SettleMs / 5);
}

// User programming as a master user goes through it: the selection page
// once the users' flags are read, the menu of user 1 and of user 2, user
// 2's attribute and partition pages, "Present Prox Tag", the delete
// confirmation, and the code prompt of user 1 (with panel option 28 on it
// shows the current code). Access-code programming is entered at the panel
// with the panel file's master code, as the options menu does.
void userPictures(MainPage* main, Camera& camera, ModalGuard& guard)
{
    auto* users = main->findChild<SelectUserPage*>();
    secpanel::AccessCodes* codes = main->curPartition()->accessCodes();
    if (!users || !codes)
        return;
    // Nor to user programming.
    if (alarmPageStays(main))
        return;
    UserSettingsPage* menu = users->settingsPage();
    auto item = [main](const QString& text) -> QAbstractButton* {
        for (QAbstractButton* button : main->currentPage()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->text() == text)
                return button;
        return nullptr;
    };
    // A command's status popup closes when the panel has answered; under
    // emulation the panel's answers take several times as long.
    const int answerMs = 3000 * pace();
    auto answered = [main, answerMs](Page* page) {
        if (settleUntil([main, page] { return main->currentPage() == page; }, answerMs))
            return true;
        missed(QStringLiteral("%1 did not show, %2 did").arg(pageName(page), pageName(main->currentPage())));
        return false;
    };
    auto button = [main, &item](const char* text) {
        QAbstractButton* found = item(QObject::tr(text));
        if (!found)
            missed(QStringLiteral("no \"%1\" on %2").arg(QLatin1String(text), pageName(main->currentPage())));
        return found;
    };

    auto enter = [&] {
        commandsAnswered();
        codes->enter(QStringLiteral("1234"), nullptr, nullptr);
        if (!settleUntil([codes] { return codes->state == secpanel::Activity::Entered; }))
            missed(QStringLiteral("the panel did not enter access code programming"));
        // The options menu answers the panel's lead-in with this page.
        if (!settleUntil([main, users] { return main->currentPage() == users; }))
            main->showPage(users);
        if (!settleUntil([users] { return users->loadedCount() > 0; }, answerMs))
            missed(QStringLiteral("the users' flags were not read"));
        answered(users);
    };
    enter();
    camera.shoot(pageName(users) + QStringLiteral("-read"));

    users->select();   // user 1
    answered(menu);
    settle(SettleMs / 5);
    camera.shoot(pageName(menu) + QStringLiteral("-user-1"));
    if (QAbstractButton* setCode = button("Set Access Code")) {
        setCode->click();
        if (!settleUntil([main] { return main->currentPageName() == QLatin1String("CodePageClass"); }, answerMs))
            missed(QStringLiteral("no code prompt"));
        settle(SettleMs / 5);
        camera.shoot(pageName(menu) + QStringLiteral("-code-prompt"));
        main->back();
        answered(menu);
    }
    main->back();
    // The code prompt's BACK has ended the user's step at the panel; a panel
    // that takes the menu's cancel after it as the end of access-code
    // programming leaves the keypad on OPTIONS, and user 2 is programmed in
    // the mode entered again.
    settleUntil([] { return GeneralCmd::pendingList().isEmpty(); }, answerMs);
    settle(SettleMs / 5);
    if (codes->state != secpanel::Activity::Entered)
        enter();
    answered(users);

    users->nextUser();   // user 2
    users->select();
    answered(menu);
    settle(SettleMs / 5);
    camera.shoot(pageName(menu) + QStringLiteral("-user-2"));
    for (const char* text : {"User Attributes", "Partition Attributes"}) {
        if (QAbstractButton* open = button(text)) {
            open->click();
            if (settleUntil(
                    [main, menu] { return main->currentPage() != menu && main->currentPage()->inherits("UserSetPage"); },
                    answerMs)) {
                settle(SettleMs / 5);
                camera.shoot(pageName(main->currentPage()) + QStringLiteral("-user-2"));
                main->back();
                answered(menu);
            } else {
                missed(QStringLiteral("\"%1\" did not open its page").arg(QLatin1String(text)));
            }
        }
    }
    // The menu has the item where the panel has prox readers.
    QAbstractButton* tag = main->panel()->m_proxCount > 0 ? button("Prox Tag Prog") : nullptr;
    if (tag) {
        tag->click();
        if (!settleUntil([menu] { return menu->proxAwaited(); }, answerMs))
            missed(QStringLiteral("the panel did not start the tag enrolment"));
        settle(SettleMs / 5);
        camera.shoot(pageName(menu) + QStringLiteral("-present-tag"));
        main->hideStatus();
    }
    if (QAbstractButton* remove = button("Delete User")) {
        guard.setPaused(true);
        QTimer::singleShot(SettleMs / 2, main, [main, menu, &camera] {
            bool asked = false;
            for (AlertPage* alert : main->findChildren<AlertPage*>()) {
                if (alert->isVisible()) {
                    camera.shoot(pageName(menu) + QStringLiteral("-delete-user"), Camera::PopupAsked);
                    alert->reject();
                    asked = true;
                }
            }
            if (!asked)
                missed(QStringLiteral("no question before deleting a user"));
        });
        remove->click();
        guard.setPaused(false);
    }
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
    main->goHome(true);
    if (!settleUntil([codes] { return codes->state == secpanel::Activity::Idle; }, answerMs))
        missed(QStringLiteral("the panel did not leave access code programming"));
    settle(SettleMs / 5);
}

// Pages that show only what their road brings them (a mode the panel
// entered, a user chosen, the pictures of a card): pictured on that road
// alone, never shown bare (the panel refuses a bare read with "Invalid
// mode"; an empty library closes the photo pages with a notice).
bool shownOnItsRoadOnly(const Page* page)
{
    for (const char* type :
         {"SelectUserPage", "UserSettingsPage", "UserSetPage", "SmsProgPage", "PhotoSelectPage", "PhotoPage"}) {
        if (page->inherits(type))
            return true;
    }
    return false;
}

// Makes the contemporary home page (alt) or the classic one home, as the
// home selection does: the choice shows when the keypad next comes home.
void chooseHome(MainPage* main, bool alt)
{
    main->setAltHomePage(alt);
    main->showPage(main->partStatusPage());
    main->goHome(true);
    settle(SettleMs / 5);
}

void walk(MainPage* main, Camera& camera, const livekeypad::Traffic& traffic)
{
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));

    ModalGuard guard(&camera, main);

    // The window as the keypad shows it on its own, then at home.
    camera.shoot(pageName(pages->currentWidget()) + QStringLiteral("-at-start"));
    main->goHome(true);
    settle(SettleMs / 5);
    camera.shoot(pageName(main->home()));

    QList<QWidget*> stack;
    for (int i = 0; i < pages->count(); ++i)
        stack.append(pages->widget(i));
    for (QWidget* widget : qAsConst(stack)) {
        auto* page = dynamic_cast<Page*>(widget);
        if (!page || page == main->home())
            continue;
        // Shown by their callers with what they give them: pictured through
        // those entry points (entryPoints()).
        if (page->inherits("CodePage") || page->inherits("StatusPage") || shownOnItsRoadOnly(page))
            continue;
        // The other home page shows only once chosen, as home.
        const bool classic = page->inherits("HomePageA");
        if (!main->panel()->isGlobalKeypad() && (classic || page->inherits("HomePageB"))) {
            chooseHome(main, !classic);
            camera.shoot(pageName(main->home()));
            chooseHome(main, classic);
            continue;
        }
        main->showPage(page);
        commandsAnswered();
        settleQuiet(traffic);
        firstBlinkStep(main);
        camera.shoot(pageName(page));
        main->goHome(true);
        commandsAnswered();
        // A notice the page left behind (the photo frame's "No photos
        // found") would stand over the next page's picture.
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
        settle(SettleMs / 5);
    }

    userFunctionPictures(main, camera);
    labelPictures(main, camera);
    optionsMenuPictures(main, camera);

    // Popups over the home page.
    main->showAlertNoWait(QObject::tr("Are you sure?"), QMessageBox::Yes | QMessageBox::No, 0);
    auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    guard.setOwn(question);
    settle(SettleMs / 5);
    if (question)
        camera.shoot(pageName(question) + QStringLiteral("-question"), Camera::PopupAsked);
    else
        missed(QStringLiteral("the question popup was not the active modal window"));
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
    guard.setOwn(nullptr);
    main->showStatus(QObject::tr("Please wait..."), 0, 0, false);
    settle(SettleMs / 5);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-please-wait"));
    main->hideStatus();
    main->goHome(true);

    // Every state of the side menu's indicator.
    if (auto* indicator = main->findChild<QStackedWidget*>(QStringLiteral("m_stkBtns"))) {
        const int shown = indicator->currentIndex();
        for (int i = 0; i < indicator->count(); ++i) {
            indicator->setCurrentIndex(i);
            settle(SettleMs / 5);
            QString state = indicator->widget(i)->objectName().remove(QStringLiteral("m_page")).toLower();
            camera.shoot(QStringLiteral("SideMenu-indicator-") + (state.isEmpty() ? QStringLiteral("none") : state));
        }
        indicator->setCurrentIndex(shown);
    }
    // The menu in the installer's and the user's programming modes.
    main->setInstallerMode(true);
    settle(SettleMs / 5);
    camera.shoot(QStringLiteral("SideMenu-installer"));
    main->setInstallerMode(false);
    main->setUserMode(true);
    settle(SettleMs / 5);
    camera.shoot(QStringLiteral("SideMenu-user"));
    main->setUserMode(false);

    shootKeypadConfigurationStates(main, camera, guard);
    userPictures(main, camera, guard);

    // Dialogs.
    EULAView agreement(main);
    agreement.loadFile();
    agreement.show();
    settle(SettleMs / 5);
    camera.shoot(pageName(&agreement));
    agreement.hide();

    devices::Calibrate* calibrate = devices::Calibrate::instance(main);
    calibrate->setIdleInterval(3600 * 1000);
    calibrate->show();
    settle(SettleMs / 5);
    camera.shoot(pageName(calibrate));
    calibrate->close();
    settle(SettleMs / 5);
}

// Pages as their callers show them: the code page through getCode with
// the prompt a command gives it, the delay page as the panel's notices of
// an exit delay and then of an entry delay bring it up (each ended again),
// and a message popup without buttons.
void entryPoints(KeypadProgram& program, Camera& camera)
{
    MainPage* main = program.mainPage();
    main->goHome(true);
    settle(SettleMs / 5);
    // No prompt goes over the alarm page.
    if (!alarmPageStays(main)) {
        main->getCode(nullptr, nullptr, nullptr, QString(), QObject::tr("Enter User Code"));
        settle(SettleMs / 5);
        camera.shoot(pageName(main->currentPage()));
        main->goHome(true);
        settle(SettleMs / 5);
    }

    kivo::NotificationSet* notices = program.application()->notificationSet;
    const int number = main->curPartition()->number();
    emit notices->exitDelay(number, true, true, false, false, 30);
    settle(SettleMs);
    camera.shoot(QStringLiteral("DelayPage-exit"));
    emit notices->exitDelay(number, false, false, false, false, 0);
    settle(SettleMs / 5);
    emit notices->entryDelay(number, 1, 30);
    settle(SettleMs);
    camera.shoot(QStringLiteral("DelayPage-entry"));
    emit notices->entryDelay(number, 0, 0);
    settle(SettleMs / 5);
    main->goHome(true);
    settle(SettleMs / 5);

    main->showAlert(QObject::tr("No Troubles"), 0, 0, false);
    settle(SettleMs / 5);
    for (AlertPage* alert : main->findChildren<AlertPage*>()) {
        if (alert->isVisible())
            camera.shoot(pageName(alert) + QStringLiteral("-message"), Camera::PopupAsked);
    }
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
}

// Each zone of the wheel pressed, painted with its pressed picture, and let
// go outside the wheel (nothing is clicked).
void pressEveryZone(ButtonWheel* wheel)
{
    constexpr double Pi = 3.14159265358979;
    // The centre, then the six sectors clockwise from the top, halfway
    // across the ring.
    QVector<QPoint> points = {ButtonWheel::Centre};
    const int middle = (ButtonWheel::CentreRadius + ButtonWheel::OuterRadius) / 2;
    for (int sector = 0; sector < 6; ++sector) {
        const double angle = -Pi / 2 + sector * Pi / 3;
        points.append(ButtonWheel::Centre + QPoint(int(middle * std::cos(angle)), int(middle * std::sin(angle))));
    }
    const QPoint outside(0, 0);
    for (const QPoint& point : qAsConst(points)) {
        QMouseEvent press(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wheel, &press);
        settle(SettleMs / 5);
        QMouseEvent away(QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wheel, &away);
        QMouseEvent release(QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(wheel, &release);
    }
    settle(SettleMs / 5);
}

// The resident memory of this process, kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Every page of the page stack shown in turn, then home, rounds times; the
// resident memory after each round on stdout.
void rounds(MainPage* main, const livekeypad::Traffic& traffic, int rounds)
{
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 0; i < pages->count(); ++i) {
            auto* page = dynamic_cast<Page*>(pages->widget(i));
            if (!page || page == main->home() || page->inherits("CodePage") || page->inherits("StatusPage"))
                continue;
            main->showPage(page);
            settleQuiet(traffic);
            main->goHome(true);
            for (AlertPage* alert : main->findChildren<AlertPage*>())
                alert->hide();
            settle(SettleMs / 5);
        }
        const struct mallinfo2 heap = mallinfo2();
        std::printf("round %d: %ld kB (heap in use %zu kB, free in the heap %zu kB)\n", round, residentKb(),
                    (heap.uordblks + heap.hblkhd) / 1024, heap.fordblks / 1024);
        std::fflush(stdout);
    }
}

// The home pages in the states the walk does not meet: on a global keypad
// the lock page waiting for the panel's answer, then the global page the
// unlock brings; otherwise the contemporary home page with its centre in
// each look, and the notice of an emergency alarm the panel refused.
bool homePages(KeypadProgram& program, Camera& camera)
{
    MainPage* main = program.mainPage();
    main->goHome(true);
    settle(SettleMs / 5);
    if (main->panel()->isGlobalKeypad()) {
        auto* lock = main->findChild<HomePageKeypad*>();
        auto* unlock = lock ? lock->findChild<QPushButton*>(QStringLiteral("btn_gkpd")) : nullptr;
        if (!unlock)
            return false;
        unlock->click();
        camera.shoot(QStringLiteral("HomePageKeypadClass-wait"));
        // The answer, the unlock, the status, and a partition in alarm
        // blinking.
        settle(SettleMs * 4);
        firstBlinkStep(main);
        camera.shoot(pageName(main->currentPage()) + QStringLiteral("-unlocked"));
        return true;
    }

    chooseHome(main, true);
    camera.shoot(pageName(main->home()) + QStringLiteral("-panel"));
    if (auto* wheel = main->home()->findChild<ButtonWheel*>())
        pressEveryZone(wheel);
    // The current partition's status as the panel's status message gives
    // it: not ready, then armed (a disarm after the armed look brings the
    // alarm memory's notice, which is no part of these pictures).
    const int number = main->curPartition()->number();
    kivo::ModuleStatusSet* status = program.application()->moduleStatusSet;
    const struct
    {
        const char* name;
        int armState;
    } looks[] = {{"notready", 10}, {"armed", 2}};
    for (const auto& look : looks) {
        kivo::ModuleStatusSet::PartitionStatus record = main->curPartition()->status();
        record.armState = look.armState;
        emit status->partitionStatus({{number, record}});
        settle(SettleMs / 5);
        camera.shoot(pageName(main->home()) + QLatin1Char('-') + QLatin1String(look.name));
    }
    // The panel's own status again.
    status->requestPartitionStatus({number}, nullptr, nullptr);
    settle(SettleMs);
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();

    // The panel refuses an emergency alarm (invalid partition).
    auto* emergency = main->findChild<EmergencyPage*>();
    if (!emergency || !QMetaObject::invokeMethod(emergency, "alarmResult", Q_ARG(int, 20)))
        return false;
    settle(SettleMs / 5);
    camera.shoot(pageName(main->home()) + QStringLiteral("-alarm-not-sent"), Camera::PopupAsked);
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
    chooseHome(main, false);
    return true;
}

// The global page's looks the global panel file does not give on its own:
// both steps of the alarm blink, and a partition in its exit delay and
// another in its entry delay as the panel's notices bring them (both ended
// again). Nothing to do on another keypad.
void globalPageLooks(KeypadProgram& program, Camera& camera)
{
    MainPage* main = program.mainPage();
    auto* global = main->findChild<HomePageGlobal*>();
    if (!main->panel()->isGlobalKeypad() || !global || main->currentPage() != global)
        return;
    // The blink held still, stepped by hand.
    global->setBlinkInterval(3600 * 1000);
    global->setButtonStatus();
    for (const char* step : {"alarm-blink-a", "alarm-blink-b"}) {
        global->onTimeout();
        settle(SettleMs / 5);
        camera.shoot(pageName(global) + QLatin1Char('-') + QLatin1String(step));
    }
    kivo::NotificationSet* notices = program.application()->notificationSet;
    emit notices->exitDelay(2, true, true, false, false, 30);
    emit notices->entryDelay(1, 1, 30);
    settle(SettleMs);
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-delays"));
    emit notices->exitDelay(2, false, false, false, false, 0);
    emit notices->entryDelay(1, 0, 0);
    settle(SettleMs / 5);
    global->setBlinkInterval(GlobalAlarmBlinkMs);
}

// The keypad as a panel that has not enrolled it shows it at the start, at
// home, and while and after it enrols through the enrolment page. Nothing to
// do on an enrolled keypad.
void enrolment(MainPage* main, Camera& camera)
{
    auto* page = main->findChild<EnrollPage*>();
    if (main->isEnrolled() || !page)
        return;
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-not-enrolled"));
    main->goHome(true);
    settle(SettleMs / 5);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-home-not-enrolled"));
    main->showPage(page);
    settle(SettleMs / 5);
    page->findChild<QPushButton*>(QStringLiteral("m_btnEnroll"))->click();
    settleUntil([page] { return page->enrolmentPending(); });
    camera.shoot(pageName(page) + QStringLiteral("-enrolling-first"));
    if (!settleUntil([main] { return main->isEnrolled(); }, 10000)) {
        missed(QStringLiteral("the panel did not enrol the keypad"));
        return;
    }
    settle(SettleMs);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-enrolled"), Camera::PopupAsked);
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
    main->goHome(true);
    settle(SettleMs / 5);
}

// A few landscapes for the photo library: sky, hills and a sun, each in
// its own light. JPEG, as the library takes.
bool makePhotos(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const struct
    {
        QColor sky;
        QColor hill;
        QColor sun;
    } scenes[] = {{QColor(90, 160, 230), QColor(60, 140, 70), QColor(250, 220, 80)},
                  {QColor(240, 140, 90), QColor(120, 80, 60), QColor(255, 240, 200)},
                  {QColor(30, 40, 90), QColor(40, 60, 50), QColor(230, 230, 240)},
                  {QColor(170, 210, 230), QColor(220, 220, 225), QColor(255, 255, 180)}};
    int n = 0;
    for (const auto& scene : scenes) {
        QImage image(400, 240, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 240);
        sky.setColorAt(0, scene.sky.lighter(130));
        sky.setColorAt(1, scene.sky.darker(110));
        painter.fillRect(image.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scene.sun);
        painter.drawEllipse(QPointF(300 - n * 50, 70), 28, 28);
        painter.setBrush(scene.hill.lighter(115));
        painter.drawEllipse(QRectF(-120, 150, 420, 220));
        painter.setBrush(scene.hill);
        painter.drawEllipse(QRectF(140, 170, 420, 200));
        painter.end();
        if (!image.save(QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(++n, 4, 10, QLatin1Char('0'))), "JPG"))
            return false;
    }
    return true;
}

// The photo pages as a user opens them without a picture to show: the
// photo frame from home, the photo selection from the picture frame
// settings; each closes with its notice over the page it was opened from.
void noPhotoPictures(MainPage* main, Camera& camera)
{
    main->goHome(true);
    settle(SettleMs / 5);
    main->showPhotoPage();
    settle(SettleMs / 5);
    camera.shoot(QStringLiteral("PhotoPageClass-no-photos"), Camera::PopupAsked);
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();
    auto* settings = main->findChild<PictureSettingsPage*>();
    if (auto* select = settings ? settings->findChild<QAbstractButton*>(QStringLiteral("m_btnSelectPhotos")) : nullptr) {
        main->showPage(settings);
        settle(SettleMs / 5);
        select->click();
        settle(SettleMs / 5);
        camera.shoot(QStringLiteral("PhotoSelectPageClass-no-photos"), Camera::PopupAsked);
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
    }
    main->goHome(true);
    settle(SettleMs / 5);
}

// The blank and photo idle screens as the screen saver shows them, then, when
// the library holds pictures, the photo selection in both modes, its
// scanning notice, the photo frame with a picture and the photo idle
// screen without any picture to show.
void idleAndPhotoPictures(MainPage* main, Camera& camera)
{
    Settings* settings = Settings::instance();
    Photos* photos = main->photos();
    settleUntil([photos] { return photos->scansInProgress() == 0; }, 10000);
    main->goHome(true);
    settle(SettleMs / 5);

    // The panel reports its temperatures again a while after the keypad
    // got ready: the strip shows them once they came.
    auto* photoIdle = main->findChild<BannerPhotoPage*>();
    if (auto* indoor = photoIdle ? photoIdle->findChild<QLabel*>(QStringLiteral("m_lblTempIndoor")) : nullptr) {
        if (!indoor->isHidden())
            settleUntil([indoor] { return indoor->text() != QLatin1String("--"); }, 12000);
    }

    const int mode = settings->ssMode();
    // Idle screen 0, the clock (with the panel's banner where it has one).
    const char* const idleScreens[] = {"BannerPageClass", "BannerBlankPageClass", "BannerPhotoPageClass"};
    for (int idle = 0; idle < 3; ++idle) {
        // Notices the panel raised meanwhile are not part of the idle screen.
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
        settings->setSSMode(idle);
        main->startScreenSaver(true);
        // Full screen as on the keypad: the offscreen screen is larger.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->inherits("QDialog"))
                window->move(main->geometry().topLeft());
        }
        settle(SettleMs);
        // Off mains the photo idle screen says so over the background.
        camera.shoot(QLatin1String(idleScreens[idle]) + QStringLiteral("-idle"),
                     idle == 2 && !settings->acPresent() ? Camera::PopupAsked : Camera::NoPopup);
        main->startScreenSaver(false);
        for (AlertPage* alert : main->findChildren<AlertPage*>())
            alert->hide();
        settle(SettleMs / 5);
    }
    settings->setSSMode(mode);
    if (photos->photoList().isEmpty()) {
        noPhotoPictures(main, camera);
        return;
    }

    main->showPhotoSelectPage(0);
    settle(SettleMs);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-photos"));
    // One picture left out of the slideshows.
    if (auto* second = main->findChild<PhotoSelectPage*>()->findChild<QPushButton*>(QStringLiteral("m_btn2")))
        second->click();
    settle(SettleMs / 5);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-photos-one-off"));
    main->goHome(true);
    main->showPhotoSelectPage(1);
    settle(SettleMs);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-background"));
    main->goHome(true);
    for (AlertPage* alert : main->findChildren<AlertPage*>())
        alert->hide();

    main->showPhotoPage();
    settle(SettleMs);
    camera.shoot(pageName(main->currentPage()) + QStringLiteral("-slideshow"));
    main->goHome(true);
    settle(SettleMs / 5);

    // No picture to show: the configured background under the strip.
    for (Photo* photo : photos->photoList())
        photo->setEnabled(false);
    settings->setSSMode(2);
    main->startScreenSaver(true);
    settle(SettleMs);
    camera.shoot(QStringLiteral("BannerPhotoPageClass-idle-no-photos"));
    main->startScreenSaver(false);
    settings->setSSMode(mode);
    for (Photo* photo : photos->photoList())
        photo->setEnabled(true);

    // The card taken out and put back: the selection waits for the scan.
    // Its result arrives through the event loop, so the notice is pictured
    // before the loop runs again.
    const QString card = QFileInfo(photos->photoList().first()->file().path()).filePath();
    const QString mediaDir = QStringLiteral("/media/") + QFileInfo(card).fileName();
    emit photos->sdMon()->dirRemoved(mediaDir);
    emit photos->sdMon()->dirAdded(mediaDir);
    main->showPhotoSelectPage(0);
    camera.shoot(pageName(main->findChild<PhotoSelectPage*>()) + QStringLiteral("-scanning"));
    settleUntil([photos] { return photos->scansInProgress() == 0; }, 10000);
    main->goHome(true);
    settle(SettleMs / 5);
}

} // namespace

int main(int argc, char** argv)
{
    // As the keypad program starts.
    PixelSizes::beforeApplication();
    QApplication app(argc, argv);
    // A text field's caret shows steadily: blinking, it was on in one
    // picture of a page and off in the next.
    QApplication::setCursorFlashTime(0);
    if (argc == 3 && std::strcmp(argv[1], "--make-photos") == 0)
        return makePhotos(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    const Options options = parse(argc, argv);
    // The pictures, not the traces, are what this program makes.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    secpanel::registerMetaTypes();
    KeypadProgram::nameApplication();
    Q_INIT_RESOURCE(resources);
    Style::install(&app);
    // One moment on every clock the pages show: a picture of a clock is the
    // same in every walk, whenever and at whatever pace it runs.
    SystemClock::setReader([] { return QDateTime(QDate(2026, 3, 14), QTime(10, 8)); });

    if (!QDir().mkpath(options.folder)) {
        std::fprintf(stderr, "kestrel_screenshots: cannot create %s\n", qPrintable(options.folder));
        return 1;
    }

    const QHostAddress local(QHostAddress::LocalHost);
    auto udp = std::make_unique<kivo::UDPSocket>(nullptr, local, options.port, local, options.panelPort);
    if (udp->boundPort() == 0) {
        std::fprintf(stderr, "kestrel_screenshots: cannot bind port %u\n", options.port);
        return 3;
    }
    const livekeypad::Traffic traffic(udp.get());

    KeypadProgram program(std::move(udp));
    MainPage* main = program.mainPage();
    // At its own 800 x 480: the offscreen platform's screen is larger than
    // the keypad's, so full screen would not be.
    main->move(0, 0);
    main->show();

    if (!traffic.waitUntilRead(main)) {
        std::fprintf(stderr, "kestrel_screenshots: the panel did not get ready\n");
        return 1;
    }

    if (options.rounds > 0) {
        rounds(main, traffic, options.rounds);
        return 0;
    }

    Camera camera(main, options.folder, options.pictures);
    enrolment(main, camera);
    walk(main, camera, traffic);
    entryPoints(program, camera);
    zonesAndKeypad(main, camera);
    idleAndPhotoPictures(main, camera);
    messages(main, camera);
    if (!homePages(program, camera)) {
        std::fprintf(stderr, "kestrel_screenshots: the home pages could not be pictured\n");
        return 1;
    }
    globalPageLooks(program, camera);
    const bool listed = writePageList(camera.found(), options.folder);
    return writeUnaskedPopups(camera.unasked(), options.folder) && listed ? 0 : 1;
}
