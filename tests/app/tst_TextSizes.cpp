#include "app/framework/Settings.h"
#include "app/framework/TextFit.h"
#include "devices/ui/Calibrate.h"
#include "devices/ui/EULAView.h"
#include "screens/programming/LabelsPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/status/CodePage.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/PagesOnDemand.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// Every text of every window is drawn at the one pixel size its form, the
// style sheet or the code gives it, whatever resolution the screen reports:
// a size in points would follow it. The test runs offscreen and again on
// the vnc platform with the physical size of the board's panel, which, like
// linuxfb, takes its resolution from the millimetres it is told. The sizes
// are checked as the windows are built and again once every page has its
// data: the sizes a page sets for what it shows come only then.
class TestTextSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextHasItsPixelSize();
    void everyTextHasItsPixelSizeWithItsData();
    void noTextIsBelowTheLegibleSize();
    void temperaturesSideBySideLineUp();
    void cleanupTestCase();

private:
    // Each widget whose font is not drawn at the pixel size it is given.
    static QStringList wrongSizes();

    std::unique_ptr<KeypadLook> m_look;
    std::unique_ptr<LiveMainPage> m_keypad;
};

void TestTextSizes::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    m_look = std::make_unique<KeypadLook>();
    m_keypad = std::make_unique<LiveMainPage>();
    m_keypad->readyOnScreen();
    if (QTest::currentTestFailed())
        return;
    MainPage* main = m_keypad->main.get();
    addPagesBuiltOnDemand(main);
    // The windows built when they are needed: the licence agreement, the
    // calibration and the label editor.
    (new EULAView(main))->setPlainText(QStringLiteral("Term 1 of the licence agreement."));
    devices::Calibrate::instance(main)->setIdleInterval(3600 * 1000);
    auto* labels = main->findChild<LabelsPage*>();
    QVERIFY(labels);
    main->showPage(labels);
    labels->showNode(labels->root());
    labels->btnClicked(1);   // Zones
    labels->btnClicked(0);   // zone 1
    QVERIFY(labels->editor());
}

void TestTextSizes::cleanupTestCase()
{
    m_keypad.reset();
    m_look.reset();
}

QStringList TestTextSizes::wrongSizes()
{
    QStringList wrong;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        widget->ensurePolished();
        const QFont font = widget->font();
        const int px = QFontInfo(font).pixelSize();
        if (font.pixelSize() <= 0 || px != font.pixelSize()) {
            wrong << QStringLiteral("%1 %2 (in %3): %4 pt, %5 px")
                         .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
                              widget->window()->objectName())
                         .arg(font.pointSizeF())
                         .arg(px);
        }
    }
    return wrong;
}

void TestTextSizes::everyTextHasItsPixelSize()
{
    // On vnc the screen's resolution is not the one of the offscreen
    // platform: a size in points would come out otherwise there.
    if (QGuiApplication::platformName() == QLatin1String("vnc")) {
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QVERIFY2(dpi < 90 || dpi > 110, qPrintable(QString::number(dpi)));
    }
    QVERIFY(QApplication::allWidgets().size() > 500);
    const QStringList wrong = wrongSizes();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// The panel's model is read (the home pages show its names); each page of
// the main window then shows once, and the pages that size their text by
// what they are given get it: the phone editor a number of 12 digits (a
// size below its largest) with its heading, each code page a prompt of two
// lines and two digits typed.
void TestTextSizes::everyTextHasItsPixelSizeWithItsData()
{
    MainPage* main = m_keypad->main.get();
    auto* pages = main->findChild<QStackedWidget*>(QStringLiteral("m_pages"));
    QVERIFY(pages);
    for (int i = 0; i < pages->count(); ++i) {
        main->setCurrentPage(pages->widget(i));
        QCoreApplication::processEvents();
    }
    main->setCurrentPage(main->home());
    Settings::instance()->setPhoneNumber(1, QStringLiteral("555010012345"));
    const QList<PhoneEditPage*> editors = main->findChildren<PhoneEditPage*>();
    QVERIFY(!editors.isEmpty());
    for (PhoneEditPage* editor : editors)
        editor->load(0);
    const QList<CodePage*> codePages = main->findChildren<CodePage*>();
    QVERIFY(!codePages.isEmpty());
    for (CodePage* page : codePages) {
        page->setTitle(QStringLiteral("System in Alarm\nEnter Access Code"));
        LiveMainPage::type(page, QStringLiteral("12"));
    }
    QCoreApplication::processEvents();
    const QStringList wrong = wrongSizes();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// The keypad's least size of a text to read holds for every label and key
// of every window, whatever its text.
void TestTextSizes::noTextIsBelowTheLegibleSize()
{
    QStringList small;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        const bool text = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget);
        if (!text)
            continue;
        widget->ensurePolished();
        const int px = QFontInfo(widget->font()).pixelSize();
        if (px < TextFit::LegiblePx)
            small << QStringLiteral("%1 %2 (in %3): %4 px")
                         .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
                              widget->window()->objectName())
                         .arg(px);
    }
    QVERIFY2(small.isEmpty(), qPrintable(small.join(QLatin1Char('\n'))));
}

// Where a home page puts the indoor and the outdoor temperature side by
// side (their captions on one line), the two values stand on one line too.
void TestTextSizes::temperaturesSideBySideLineUp()
{
    QStringList pages;
    const QList<QLabel*> indoors = m_keypad->main->window()->findChildren<QLabel*>(QStringLiteral("m_lblTempIndoor"));
    for (QLabel* indoor : indoors) {
        QWidget* page = indoor->parentWidget();
        const auto label = [page](const char* name) {
            return page->findChild<QLabel*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        };
        QLabel* outdoor = label("m_lblTempOutdoor");
        QLabel* indoorCaption = label("m_lblIndoor");
        QLabel* outdoorCaption = label("m_lblOutdoor");
        QVERIFY2(outdoor && indoorCaption && outdoorCaption, qPrintable(page->objectName()));
        if (indoorCaption->y() != outdoorCaption->y())
            continue;
        pages << page->objectName();
        // The same text in both: its first line lies where the label's
        // alignment puts it.
        indoor->setText(QStringLiteral("21\u200c°C"));
        outdoor->setText(indoor->text());
        const auto textTop = [](QLabel* value) {
            const QRect box = value->contentsRect();
            const int high = value->fontMetrics().height();
            const Qt::Alignment vertical = value->alignment() & Qt::AlignVertical_Mask;
            const int top = vertical == Qt::AlignTop      ? box.top()
                            : vertical == Qt::AlignBottom ? box.bottom() + 1 - high
                                                          : box.top() + (box.height() - high) / 2;
            return value->y() + top;
        };
        QVERIFY2(QFontInfo(indoor->font()).pixelSize() == QFontInfo(outdoor->font()).pixelSize(),
                 qPrintable(page->objectName()));
        QVERIFY2(textTop(indoor) == textTop(outdoor),
                 qPrintable(QStringLiteral("%1: indoor at %2, outdoor at %3")
                                .arg(page->objectName())
                                .arg(textTop(indoor))
                                .arg(textTop(outdoor))));
    }
    QVERIFY2(pages.contains(QStringLiteral("HomePageBClass")), qPrintable(pages.join(QLatin1String(", "))));
}

KEYPAD_TEST_MAIN(TestTextSizes)
#include "tst_TextSizes.moc"
