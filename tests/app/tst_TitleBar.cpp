#include "app/framework/Style.h"
#include "app/framework/TextFit.h"
#include "app/framework/TitleBar.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LongNames.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

namespace {

// Answers the title bar's caption in another language.
class GermanBack : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "TitleBarClass") == 0 && qstrcmp(source, "BACK") == 0)
            return QStringLiteral("ZURÜCK");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

QWidget* child(const TitleBar& bar, const char* name)
{
    return bar.findChild<QWidget*>(QLatin1String(name));
}

} // namespace

class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void formKeepsItsNamesGeometryAndStacking();
    void backClicksAreReEmitted();
    void titleIsShownAsPlainText();
    void hiddenBackLeavesTheRestAlone();
    void backCaptionFollowsTheLanguage();
    void longTitleShrinksThenEndsInAnEllipsis();
    void titleFollowsItsLabelsWidth();
    void outOfSightTitleCatchesUpWhenShown();
    void longestNameKeepsThePageWord_data();
    void longestNameKeepsThePageWord();
    void namesReadApart_data();
    void namesReadApart();
    void pageWithTitleBarScreenshot();
};

void TestTitleBar::formKeepsItsNamesGeometryAndStacking()
{
    TitleBar bar;
    QCOMPARE(bar.objectName(), QStringLiteral("TitleBarClass"));
    QCOMPARE(bar.size(), QSize(688, 76));

    // Bottom to top, as the children are stacked.
    const QVector<QPair<QString, QRect>> expected{
        {"label", QRect(0, 0, 549, 76)},
        {"line", QRect(34, 71, 619, 5)},
        {"m_btnBack", QRect(549, 14, 105, 48)},
        {"m_lblTitle", QRect(34, 0, 511, 71)},
    };
    QVector<QPair<QString, QRect>> stacked;
    for (QObject* object : bar.children()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            stacked.append({widget->objectName(), widget->geometry()});
    }
    QCOMPARE(stacked, expected);

    auto* line = qobject_cast<QFrame*>(child(bar, "line"));
    QVERIFY(line);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->frameShadow(), QFrame::Plain);
    QCOMPARE(line->lineWidth(), 5);
    auto* back = qobject_cast<QPushButton*>(child(bar, "m_btnBack"));
    QVERIFY(back);
    QCOMPARE(back->text(), QStringLiteral("BACK"));
}

void TestTitleBar::backClicksAreReEmitted()
{
    TitleBar bar;
    bar.show();
    QSignalSpy back(&bar, &TitleBar::back);
    QTest::mouseClick(child(bar, "m_btnBack"), Qt::LeftButton);
    QTest::mouseClick(child(bar, "m_btnBack"), Qt::LeftButton);
    QCOMPARE(back.count(), 2);
    // A press on the title is not Back.
    QTest::mouseClick(child(bar, "m_lblTitle"), Qt::LeftButton);
    QCOMPARE(back.count(), 2);
}

void TestTitleBar::titleIsShownAsPlainText()
{
    TitleBar bar;
    const QString title = QStringLiteral("<b>Zone</b> 3 &amp; Garage");
    bar.setTitle(title);
    auto* label = qobject_cast<QLabel*>(child(bar, "m_lblTitle"));
    QCOMPARE(label->text(), title);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(bar.property("title").toString(), title);

    bar.setProperty("title", QStringLiteral("OPTIONS"));
    QCOMPARE(label->text(), QStringLiteral("OPTIONS"));
    QCOMPARE(bar.title(), QStringLiteral("OPTIONS"));
}

void TestTitleBar::hiddenBackLeavesTheRestAlone()
{
    TitleBar bar;
    bar.setTitle(QStringLiteral("ZONES"));
    bar.show();
    bar.setBackVisible(false);
    QVERIFY(!child(bar, "m_btnBack")->isVisible());
    QVERIFY(child(bar, "m_lblTitle")->isVisible());
    QVERIFY(child(bar, "label")->isVisible());
    QCOMPARE(child(bar, "m_lblTitle")->geometry(), QRect(34, 0, 511, 71));
    bar.setBackVisible(true);
    QVERIFY(child(bar, "m_btnBack")->isVisible());
}

void TestTitleBar::backCaptionFollowsTheLanguage()
{
    TitleBar bar;
    bar.setTitle(QStringLiteral("OPTIONS"));
    GermanBack german;
    QCoreApplication::installTranslator(&german);
    // The bar does not follow a language change by itself: its page does.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(qobject_cast<QPushButton*>(child(bar, "m_btnBack"))->text(), QStringLiteral("BACK"));

    bar.retranslateBackButton();
    QCOMPARE(qobject_cast<QPushButton*>(child(bar, "m_btnBack"))->text(), QStringLiteral("ZURÜCK"));
    QCOMPARE(bar.title(), QStringLiteral("OPTIONS"));
    QCoreApplication::removeTranslator(&german);
}

// A title wider than the bar's label at its full size: drawn smaller, whole
// where the least size holds it, else ending in an ellipsis. The bar is
// given its title before the style sheet sets the title's font, and keeps it
// whole for whoever reads it.
void TestTitleBar::longTitleShrinksThenEndsInAnEllipsis()
{
    Q_INIT_RESOURCE(resources);
    KeypadLook look;
    QLabel page;
    page.setFixedSize(688, 480);
    TitleBar bar(&page);
    const QString title = QStringLiteral("Warehouse Loading Bay North Settings");
    bar.setTitle(title);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    auto* label = qobject_cast<QLabel*>(child(bar, "m_lblTitle"));
    QFont full = label->font();
    full.setPixelSize(30);
    QVERIFY2(QFontMetrics(full).horizontalAdvance(title) > label->width(), "the title must not fit");
    const int px = QFontInfo(label->font()).pixelSize();
    QVERIFY2(px < 30 && px >= TitleBar::LeastTitlePx, qPrintable(QString::number(px)));
    QVERIFY(label->font().bold());
    QCOMPARE(label->text(), title);
    QVERIFY(longnames::overflow(title, label->fontMetrics(), label->contentsRect().size(), false).isEmpty());
    // The label ends short of the back key.
    QVERIFY(label->geometry().right() < child(bar, "m_btnBack")->geometry().left());
    keypadPicture(&page).save(QDir::current().filePath(QStringLiteral("TitleBar-long.png")));

    // Too wide even at the least size.
    const QString longer = title + QStringLiteral(" and the Loading Bay South Settings");
    bar.setTitle(longer);
    const QString shown = label->text();
    QCOMPARE(QFontInfo(label->font()).pixelSize(), TitleBar::LeastTitlePx);
    QVERIFY2(shown.endsWith(QChar(0x2026)) && longer.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(longnames::overflow(shown, label->fontMetrics(), label->contentsRect().size(), false).isEmpty());
    QCOMPARE(bar.title(), longer);

    // A title that fits is shown as it stands, at the full size.
    bar.setTitle(QStringLiteral("Garage Settings"));
    QCOMPARE(label->text(), QStringLiteral("Garage Settings"));
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 30);
}

// The label narrowed after the title was fitted: the title is fitted to the
// new width; widened again, it shows whole at the full size.
void TestTitleBar::titleFollowsItsLabelsWidth()
{
    Q_INIT_RESOURCE(resources);
    KeypadLook look;
    QLabel page;
    page.setFixedSize(688, 480);
    TitleBar bar(&page);
    const QString title = QStringLiteral("Garage Settings");
    bar.setTitle(title);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* label = qobject_cast<QLabel*>(child(bar, "m_lblTitle"));
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 30);
    const int width = label->width();

    label->resize(QFontMetrics(label->font()).horizontalAdvance(title) * 2 / 3, label->height());
    QVERIFY(QFontInfo(label->font()).pixelSize() < 30);
    QVERIFY2(longnames::overflow(label->text(), label->fontMetrics(), label->contentsRect().size(), false).isEmpty(),
             qPrintable(label->text()));
    label->resize(width, label->height());
    QCOMPARE(label->text(), title);
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 30);
}

// A bar on a page out of sight is given its title and styled; the title is
// fitted when the page shows, or when the page is drawn without showing.
void TestTitleBar::outOfSightTitleCatchesUpWhenShown()
{
    Q_INIT_RESOURCE(resources);
    KeypadLook look;
    QStackedWidget stack;
    stack.setFixedSize(688, 480);
    auto* front = new QLabel(&stack);
    auto* page = new QLabel(&stack);
    stack.addWidget(front);
    stack.addWidget(page);
    auto* bar = new TitleBar(page);
    auto* label = bar->findChild<QLabel*>(QStringLiteral("m_lblTitle"));
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));

    const QString longTitle = QStringLiteral("Warehouse Loading Bay North Settings");
    bar->setTitle(longTitle);
    QCOMPARE(label->text(), longTitle);
    stack.setCurrentWidget(page);
    QVERIFY(bar->isVisible());
    const int px = QFontInfo(label->font()).pixelSize();
    QVERIFY2(px < 30 && px >= TitleBar::LeastTitlePx, qPrintable(QString::number(px)));
    QVERIFY(longnames::overflow(label->text(), label->fontMetrics(), label->contentsRect().size(), false).isEmpty());

    // Out of sight again: a title that fits shows whole at the full size.
    stack.setCurrentWidget(front);
    bar->setTitle(QStringLiteral("Garage Settings"));
    stack.setCurrentWidget(page);
    QCOMPARE(label->text(), QStringLiteral("Garage Settings"));
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 30);

    // Drawn to a picture while out of sight: fitted before it is drawn.
    stack.setCurrentWidget(front);
    const QString longer = longTitle + QStringLiteral(" and the Loading Bay South Settings");
    bar->setTitle(longer);
    page->grab();
    QCOMPARE(QFontInfo(label->font()).pixelSize(), TitleBar::LeastTitlePx);
    QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
}

void TestTitleBar::longestNameKeepsThePageWord_data()
{
    longnames::rows(longnames::LabelLength);
}

// A user's label of the longest length before the word of its page: the
// word shows whole after the name, the name whole or ending in an ellipsis,
// all within the label.
void TestTitleBar::longestNameKeepsThePageWord()
{
    QFETCH(QString, name);
    Q_INIT_RESOURCE(resources);
    KeypadLook look;
    QLabel page;
    page.setFixedSize(688, 480);
    TitleBar bar(&page);
    bar.setTitle(name, QStringLiteral("Attributes"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    auto* label = qobject_cast<QLabel*>(child(bar, "m_lblTitle"));
    QCOMPARE(bar.title(), name + QStringLiteral(" Attributes"));
    const QString shown = label->text();
    QVERIFY2(shown.endsWith(QStringLiteral(" Attributes")), qPrintable(shown));
    const QString fault = longnames::fault(name, shown.chopped(11), label->fontMetrics(),
                                           label->contentsRect().size(), false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(longnames::overflow(shown, label->fontMetrics(), label->contentsRect().size(), false).isEmpty(),
             qPrintable(shown));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    keypadPicture(&page).save(QDir::current().filePath(QStringLiteral("TitleBar-%1.png").arg(tag)));

    // Given again as a title of its own: the page word goes first.
    bar.setTitle(bar.title());
    QVERIFY(label->text().endsWith(QChar(0x2026)));
}

void TestTitleBar::namesReadApart_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("whole");
    QTest::newRow("28 wide letters") << QString(27, QLatin1Char('W')) << true;
    QTest::newRow("two lines") << QStringLiteral("North Building Loading Bay 0") << true;
    QTest::newRow("longer than any label") << QString(59, QLatin1Char('W')) << false;
}

// Two names that differ only in their last letter before the word of their
// page: drawn smaller, not below the legible size, before any of a name
// goes; a name still too wide keeps its start and its end. The titles
// differ and keep the page word, all within the label.
void TestTitleBar::namesReadApart()
{
    QFETCH(QString, stem);
    QFETCH(bool, whole);
    Q_INIT_RESOURCE(resources);
    KeypadLook look;
    QLabel page;
    page.setFixedSize(688, 480);
    TitleBar bar(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* label = qobject_cast<QLabel*>(child(bar, "m_lblTitle"));
    const QString word = QStringLiteral(" Settings");
    QStringList shown;
    for (const QString& name : {stem + QLatin1Char('1'), stem + QLatin1Char('3')}) {
        bar.setTitle(name, word.mid(1));
        const QString text = label->text();
        QVERIFY2(text.endsWith(word), qPrintable(text));
        const QString fault = longnames::notReadApart(name, text.chopped(word.size()))
                              + longnames::overflow(text, label->fontMetrics(), label->contentsRect().size(), false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(text == name + word, whole);
        QVERIFY2(QFontInfo(label->font()).pixelSize() >= TextFit::LegiblePx, qPrintable(text));
        shown << text;
    }
    QVERIFY2(shown.first() != shown.last(), qPrintable(shown.first()));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    keypadPicture(&page).save(QDir::current().filePath(QStringLiteral("TitleBar-apart-%1.png").arg(tag)));
}

void TestTitleBar::pageWithTitleBarScreenshot()
{
    Q_INIT_RESOURCE(resources);
    KeypadLook look;

    // A page of the keypad's content area: the background picture (a dark
    // fill until it is there) with a title bar on top.
    QLabel page;
    page.setFixedSize(688, 480);
    // Only the page itself: the bar's own labels stay transparent over it.
    page.setObjectName(QStringLiteral("page"));
    page.setStyleSheet(QStringLiteral("#page { background-color: #101820; }"));
    page.setPixmap(QPixmap(QStringLiteral(":/images/background.png")));
    TitleBar bar(&page);
    bar.setTitle(QStringLiteral("KEYPAD CONFIGURATION"));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    const QImage shot = page.grab().toImage();
    QVERIFY(shot.save(QDir::current().filePath(QStringLiteral("TitleBar.png"))));

    // The white title text is drawn inside the title's area.
    const QRect titleArea(34, 0, 511, 71);
    int white = 0;
    for (int y = titleArea.top(); y <= titleArea.bottom(); ++y) {
        for (int x = titleArea.left(); x <= titleArea.right(); ++x)
            white += shot.pixelColor(x, y).lightness() > 200;
    }
    QVERIFY2(white > 200, qPrintable(QString::number(white)));

    // The back key wears its pictures from the application's style sheet:
    // the corner of its border image, drawn unscaled, released and pressed.
    auto* back = qobject_cast<QPushButton*>(child(bar, "m_btnBack"));
    const auto cornerMatches = [back](const QString& file) {
        const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = back->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 15; ++x) {
                if (qAlpha(picture.pixel(x, y)) != 255)
                    continue;
                ++opaque;
                if (drawn.pixel(x, y) != picture.pixel(x, y))
                    return false;
            }
        }
        return opaque > 0;
    };
    QVERIFY(cornerMatches(QStringLiteral(":/images/BackBtn-bypassed.png")));
    QTest::mousePress(back, Qt::LeftButton);
    QVERIFY(cornerMatches(QStringLiteral(":/images/BackBtn-bypassed-down.png")));
    QTest::mouseRelease(back, Qt::LeftButton);
    QVERIFY(cornerMatches(QStringLiteral(":/images/BackBtn-bypassed.png")));
    qApp->setStyleSheet(QString());
}

KEYPAD_TEST_MAIN(TestTitleBar)
#include "tst_TitleBar.moc"
