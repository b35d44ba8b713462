#include "app/framework/Style.h"
#include "app/framework/TitleBar.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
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
    void longTitleEndsInAnEllipsisInsideItsLabel();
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

// A user's label of the longest length with " Settings": wider than the
// bar's title in any font. The bar is given its title before the style
// sheet sets the title's font, and keeps it whole for whoever reads it.
void TestTitleBar::longTitleEndsInAnEllipsisInsideItsLabel()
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
    const QFontMetrics metrics = label->fontMetrics();
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 30);
    QVERIFY2(metrics.horizontalAdvance(title) > label->width(), "the title must not fit");
    const QString shown = label->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)) && title.startsWith(shown.chopped(1)), qPrintable(shown));
    QVERIFY(shown.size() > 10);
    QVERIFY(metrics.horizontalAdvance(shown) <= label->contentsRect().width());
    QCOMPARE(bar.title(), title);
    // The label ends short of the back key.
    QVERIFY(label->geometry().right() < child(bar, "m_btnBack")->geometry().left());
    keypadPicture(&page).save(QDir::current().filePath(QStringLiteral("TitleBar-long.png")));

    // A title that fits is shown as it stands.
    bar.setTitle(QStringLiteral("Garage Settings"));
    QCOMPARE(label->text(), QStringLiteral("Garage Settings"));
}

void TestTitleBar::pageWithTitleBarScreenshot()
{
    Q_INIT_RESOURCE(resources);
    QFile css(QStringLiteral(":/style.css"));
    QVERIFY(css.open(QIODevice::ReadOnly));
    qApp->setStyle(new Style);
    qApp->setStyleSheet(QString::fromUtf8(css.readAll()));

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
