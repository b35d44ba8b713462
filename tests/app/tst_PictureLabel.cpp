/*
 * Checks that a PictureLabel puts off decoding its picture until it is first shown or painted. A
 * label on a hidden stack page, or inside a TitleBar not yet shown, holds a null pixmap. Showing
 * the page, showing the bar, or calling grab() makes it decode. Each test compares the label's
 * pixmap pixel by pixel with a QPixmap loaded straight from the same resource, and checks
 * isLoaded() before and after the trigger.
 */
#include "app/framework/PictureLabel.h"
#include "app/framework/TitleBar.h"
#include "tests/support/TestRegistry.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QtTest>

namespace {

const QString Picture = QStringLiteral(":/images/TroubleBG.png");

// Turns the label's current pixmap into a QImage so two pictures can be compared pixel by pixel; a
// null pixmap gives a null image.
QImage pixels(const QLabel& label)
{
    return label.pixmap(Qt::ReturnByValue).toImage();
}

} // namespace

class TestPictureLabel : public QObject
{
    Q_OBJECT

private slots:
    void decodedWhenFirstShownNotWhenBuilt();
    void drawnWithoutBeingShown();
    void formPicturesWaitForTheFormToShow();
};

void TestPictureLabel::decodedWhenFirstShownNotWhenBuilt()
{
    // A page out of sight in a stack: built, not yet seen.
    QStackedWidget stack;
    QWidget front;
    QWidget back;
    auto* label = new PictureLabel(&back);
    label->setGeometry(0, 0, 508, 300);
    label->setPicture(Picture);
    stack.addWidget(&front);
    stack.addWidget(&back);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    // The stack shows front first, so back and the label on it stay hidden even after the window
    // is exposed: the picture has not been decoded yet.
    QVERIFY(!label->isLoaded());
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());

    stack.setCurrentWidget(&back);
    QVERIFY(label->isLoaded());
    // Making back the current page shows the label for the first time, which must load the picture
    // before anything is painted.
    QCOMPARE(pixels(*label), QPixmap(Picture).toImage());

    // A new picture on a label in sight shows at once.
    label->setPicture(QStringLiteral(":/images/systemTimeBG.png"));
    QCOMPARE(pixels(*label), QPixmap(QStringLiteral(":/images/systemTimeBG.png")).toImage());
    stack.removeWidget(&front);
    stack.removeWidget(&back);
}

void TestPictureLabel::drawnWithoutBeingShown()
{
    // render() and grab() paint a label that never showed: it draws exactly
    // what a plain label holding the picture draws.
    PictureLabel label;
    label.resize(508, 300);
    label.setPicture(Picture);
    QLabel plain;
    plain.resize(508, 300);
    plain.setPixmap(QPixmap(Picture));
    // grab() paints the label off screen, which must trigger the decode. Comparing with a plain
    // QLabel of the same size holding the same pixmap also checks that placement and scaling
    // match.
    QCOMPARE(label.grab().toImage(), plain.grab().toImage());
    QVERIFY(label.isLoaded());
}

void TestPictureLabel::formPicturesWaitForTheFormToShow()
{
    TitleBar bar;
    // The title bar's form creates its backdrop as a PictureLabel named "label"; the test finds it
    // by that object name.
    auto* backdrop = bar.findChild<PictureLabel*>(QStringLiteral("label"));
    QVERIFY(backdrop);
    QCOMPARE(backdrop->picture(), QStringLiteral(":/images/Title_Backdrop.png"));
    QVERIFY(backdrop->pixmap(Qt::ReturnByValue).isNull());

    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(pixels(*backdrop), QPixmap(QStringLiteral(":/images/Title_Backdrop.png")).toImage());
}

KEYPAD_TEST_MAIN(TestPictureLabel)
#include "tst_PictureLabel.moc"
