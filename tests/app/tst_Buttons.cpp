#include "app/framework/ImageButton.h"
#include "app/framework/LargeButton.h"
#include "app/framework/OptionButton.h"
#include "app/framework/SliderButton.h"
#include "app/framework/Style.h"
#include "app/framework/TextFit.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/SliderInk.h"
#include "tests/support/TestRegistry.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>

namespace {

QPixmap solid(const QColor& colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return pixmap;
}

// Where colour was drawn in image.
QRect areaOf(const QImage& image, QRgb colour)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Keeps the text a push button was last drawn with, and its font.
class RecordingStyle : public QProxyStyle
{
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        if (!text.isEmpty()) {
            drawnText = text;
            drawnFont = painter->font();
        }
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }

    mutable QString drawnText;
    mutable QFont drawnFont;
};


// The switch row as it was built before it drew itself: the on and off
// pictures on the pages of a stack, the caption and state text in a box laid
// out after the lock icons, all of them labels.
class SliderForm : public QAbstractButton
{
public:
    explicit SliderForm(QWidget* parent)
        : QAbstractButton(parent)
    {
        resize(300, 76);
        setCheckable(true);
        setChecked(true);
        m_stack = new QStackedWidget(this);
        m_stack->setGeometry(0, 0, 300, 76);
        for (const char* file : {":/images/Slider-Button-On.png", ":/images/Slider-Button-Off.png"}) {
            auto* page = new QWidget;
            auto* picture = new QLabel(page);
            picture->setGeometry(0, 0, 300, 76);
            picture->setPixmap(QPixmap(QLatin1String(file)));
            m_stack->addWidget(page);
        }
        m_items = new QWidget(this);
        m_items->setGeometry(10, -4, 281, 78);
        auto* row = new QHBoxLayout(m_items);
        row->setSpacing(6);
        row->setContentsMargins(11, 11, 11, 11);
        m_unlock = new QLabel(m_items);
        m_unlock->setPixmap(QPixmap(":/images/Slider-Button-Icon-Disarmed.png"));
        row->addWidget(m_unlock);
        // Both icons before the texts, which keep their place in both states.
        m_lock = new QLabel(m_items);
        m_lock->setPixmap(QPixmap(":/images/Slider-Button-Icon-Armed.png"));
        row->addWidget(m_lock);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(6);
        m_caption = new QLabel(m_items);
        m_caption->setObjectName("m_lbl1");
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        lines->addWidget(m_caption);
        m_state = new QLabel(m_items);
        m_state->setObjectName("m_lbl2");
        m_state->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_state->setMaximumSize(QWIDGETSIZE_MAX, 29);
        lines->addWidget(m_state);
        row->addLayout(lines);
        setStateTexts();
    }

    void setIconVisible(bool visible)
    {
        m_iconVisible = visible;
        setStateTexts();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        m_caption->ensurePolished();
        // A caption too wide for its room (up to the switch's mark) is
        // drawn smaller, down to the legible size, before it is shortened
        // inside.
        const QSize room(m_iconVisible ? 186 : 232, QFontMetrics(m_caption->font()).height());
        const TextFit::Fitted fitted = TextFit::show(m_caption, text(), TextFit::LegiblePx, room);
        // Shortened at the size it was fitted to (a shorter text fitted
        // again might take a larger size on another machine's fonts).
        if (!fitted.whole)
            m_caption->setText(TextFit::elidedInside(QFontMetrics(fitted.font), text(), room.width()));
        if (m_stack->currentIndex() != (isChecked() ? 0 : 1))
            setStateTexts();
        QPoint itemsPos(10, -4);
        if (isDown())
            itemsPos += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                               style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
        m_items->move(itemsPos);
        QWidget::paintEvent(event);
    }

private:
    void setStateTexts()
    {
        const bool on = isChecked();
        m_stack->setCurrentIndex(on ? 0 : 1);
        m_state->setText(on ? "ENABLED" : "DISABLED");
        m_unlock->setVisible(on && m_iconVisible);
        m_lock->setVisible(!on && m_iconVisible);
        const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        m_caption->setAlignment(alignment);
        m_state->setAlignment(alignment);
    }

    QStackedWidget* m_stack;
    QWidget* m_items;
    QLabel* m_unlock;
    QLabel* m_caption;
    QLabel* m_state;
    QLabel* m_lock;
    bool m_iconVisible = false;
};

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imageButtonIconFollowsPressedAndChecked_data();
    void imageButtonIconFollowsPressedAndChecked();
    void largeButtonShrinksThenElidesCaptions_data();
    void largeButtonShrinksThenElidesCaptions();
    void largeButtonNeverSplitsADoubledAmpersand();
    void largeButtonShrinksUnderAStyleSheetFont();
    void sliderButtonStartsCheckedAndEnabled();
    void sliderButtonDrawsAsItsFormOfLabels_data();
    void sliderButtonDrawsAsItsFormOfLabels();
    void sliderButtonTogglesOnClick();
    void sliderButtonKeepsItsTextsInPlaceWhenSwitched_data();
    void sliderButtonKeepsItsTextsInPlaceWhenSwitched();
    void sliderButtonTellsTheLongestNamesApart_data();
    void sliderButtonTellsTheLongestNamesApart();
    void sliderButtonDrawsItsCaptionAsChanged();
    void sliderButtonKeepsItsTextsClearOfItsOutline_data();
    void sliderButtonKeepsItsTextsClearOfItsOutline();
    void optionButtonShowsSwitchOfState();
};

void TestButtons::initTestCase()
{
    QApplication::setStyle(new Style);
}

void TestButtons::imageButtonIconFollowsPressedAndChecked_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("on");

    QTest::newRow("released") << false << false << false;
    QTest::newRow("checked") << true << false << true;
    QTest::newRow("down") << false << true << true;
}

void TestButtons::imageButtonIconFollowsPressedAndChecked()
{
    QFETCH(bool, checked);
    QFETCH(bool, down);
    QFETCH(bool, on);

    QIcon icon;
    icon.addPixmap(solid(Qt::red), QIcon::Normal, QIcon::On);
    icon.addPixmap(solid(Qt::blue), QIcon::Normal, QIcon::Off);
    ImageButton button;
    button.resize(40, 40);
    button.setIcon(icon);
    button.setIconSize(QSize(10, 10));
    button.setCheckable(true);
    button.setChecked(checked);
    button.setDown(down);

    const QImage image = button.grab().toImage();
    const QRect unshifted(15, 0, 10, 10);
    const QPoint shift(button.style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, &button),
                       button.style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, &button));
    QVERIFY(!shift.isNull());   // else the shift could not be seen

    QCOMPARE(areaOf(image, qRgb(255, 0, 0)), on ? unshifted.translated(shift) : QRect());
    QCOMPARE(areaOf(image, qRgb(0, 0, 255)), on ? QRect() : unshifted);
}

void TestButtons::largeButtonShrinksThenElidesCaptions_data()
{
    QTest::addColumn<QString>("text");
    // The size at which the widest line just fits the key (the key is made
    // that wide); 0: wider than the key even at the least size.
    QTest::addColumn<int>("fitsAtPx");
    QTest::addColumn<QList<bool>>("elided");

    const QString longLine = "Automatically arm every partition at night";
    QTest::newRow("fits as it is") << "Zone\nStatus" << 25 << QList<bool>{false, false};
    QTest::newRow("shrinks to fit") << "Keypad Programming" << 21 << QList<bool>{false};
    QTest::newRow("all lines shrink with the widest")
        << "Zone\nKeypad Programming" << 20 << QList<bool>{false, false};
    QTest::newRow("too wide at the least size, first line")
        << longLine + "\nZone" << 0 << QList<bool>{true, false};
    QTest::newRow("too wide at the least size, second line")
        << "Zone\n" + longLine << 0 << QList<bool>{false, true};
    QTest::newRow("empty line kept") << "Zone\n\nStatus" << 25 << QList<bool>{false, false, false};
}

void TestButtons::largeButtonShrinksThenElidesCaptions()
{
    QFETCH(QString, text);
    QFETCH(int, fitsAtPx);
    QFETCH(QList<bool>, elided);

    RecordingStyle style;
    LargeButton button;
    button.setStyle(&style);
    // The size the style sheet gives the list pages' keys.
    QFont font = button.font();
    font.setPixelSize(25);
    button.setFont(font);
    const QStringList given = text.split('\n');
    int width = 200;
    if (fitsAtPx > 0) {
        font.setPixelSize(fitsAtPx);
        const QFontMetrics at(font);
        width = 0;
        for (const QString& line : given)
            width = std::max(width, 30 + at.horizontalAdvance(line));
    }
    // Just high enough for the lines at the full size in the face (the
    // key less its top outline, its lip and shadow and a margin of 3 all
    // round): only the width shrinks them, and no line more fits.
    font.setPixelSize(25);
    const int high = 24 + QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, text).height();
    button.resize(width, high);
    button.setText(text);
    button.grab();

    const int px = QFontInfo(style.drawnFont).pixelSize();
    if (fitsAtPx == 25)
        QCOMPARE(px, 25);
    else if (fitsAtPx > 0)
        QVERIFY2(px >= fitsAtPx && px < 25, qPrintable(QString::number(px)));
    else
        QCOMPARE(px, LargeButton::MinCaptionPx);
    const QStringList drawn = style.drawnText.split('\n');
    QCOMPARE(drawn.size(), given.size());
    const QFontMetrics metrics(style.drawnFont);
    for (int i = 0; i < given.size(); ++i) {
        QVERIFY2(metrics.horizontalAdvance(drawn.at(i)) <= width - 30, qPrintable(drawn.at(i)));
        if (elided.at(i)) {
            QVERIFY2(drawn.at(i).endsWith(QChar(0x2026)), qPrintable(drawn.at(i)));
            QVERIFY(given.at(i).startsWith(drawn.at(i).chopped(1)));
        } else {
            QCOMPARE(drawn.at(i), given.at(i));
        }
    }
    button.setStyle(nullptr);
}

void TestButtons::largeButtonShrinksUnderAStyleSheetFont()
{
    // A sheet that names the key's font would draw every caption in it: a
    // shrunk caption wider than the key, cut at both sides.
    RecordingStyle style;
    LargeButton button;
    button.setStyleSheet("LargeButton { font: 15px; }");
    button.setStyle(&style);
    button.setMinCaptionPx(12);
    const QString number = "12345678901234567890123456789012";
    button.setText("Phone # 1\n" + number);
    QFont font = button.font();
    font.setPixelSize(12);
    button.resize(30 + QFontMetrics(font).horizontalAdvance(number), 78);
    button.grab();
    QCOMPARE(style.drawnText, button.text());
    QCOMPARE(QFontInfo(style.drawnFont).pixelSize(), QFontInfo(button.caption().font).pixelSize());
    QVERIFY(QFontInfo(style.drawnFont).pixelSize() < 15);
    button.setStyle(nullptr);
}

void TestButtons::largeButtonNeverSplitsADoubledAmpersand()
{
    // Pages double a panel label's '&' so that the button shows it. Cut
    // between the two, the one left would take the ellipsis for its
    // shortcut mark and the '&' would not show.
    const QString label = "HALL STAIRS && LANDING";
    const QRegularExpression lone("(^|[^&])(&&)*&([^&]|$)");
    RecordingStyle style;
    LargeButton button;
    button.setStyle(&style);
    button.setText("Zone 12\n" + label);
    const QFontMetrics metrics(button.font());
    bool cutAfterAmpersand = false;
    for (int width = 30 + metrics.horizontalAdvance("HALL"); width <= 30 + metrics.horizontalAdvance(label);
         ++width) {
        button.resize(width, 78);
        button.grab();
        const QString line = style.drawnText.section('\n', 1);
        QVERIFY2(!line.contains(lone), qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(line)));
        cutAfterAmpersand |= line.endsWith(QStringLiteral("&&") + QChar(0x2026));
    }
    QVERIFY(cutAfterAmpersand);   // else no width cut next to the '&'
    button.setStyle(nullptr);
}

void TestButtons::sliderButtonStartsCheckedAndEnabled()
{
    SliderButton button;
    QVERIFY(button.isCheckable());
    QVERIFY(button.isChecked());
    QCOMPARE(button.objectName(), QString("SliderButtonClass"));
    QCOMPARE(button.size(), QSize(300, 76));
    QCOMPARE(button.stateText(), QString("ENABLED"));
    QVERIFY(!button.iconVisible());
    button.setChecked(false);
    QCOMPARE(button.stateText(), QString("DISABLED"));
}

void TestButtons::sliderButtonDrawsAsItsFormOfLabels_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("iconVisible");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("enabled");

    const QString longCaption = "Automatically arm every partition at night";
    for (const QString& caption : {QString("Chime"), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZAB"), longCaption}) {
        for (bool checked : {true, false}) {
            for (bool icon : {false, true}) {
                QTest::addRow("%s, %s%s", qPrintable(caption.left(12)), checked ? "on" : "off",
                              icon ? ", icon" : "")
                    << caption << checked << icon << false << true;
            }
        }
    }
    QTest::newRow("pressed on") << longCaption << true << true << true << true;
    QTest::newRow("pressed off") << "Chime" << false << true << true << true;
    QTest::newRow("disabled on") << "Chime" << true << true << false << false;
    QTest::newRow("disabled off") << longCaption << false << true << false << false;
    QTest::newRow("no caption") << QString() << true << false << false << true;
    QTest::newRow("right to left") << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd")
                                   << false << true << false << true;
}

void TestButtons::sliderButtonDrawsAsItsFormOfLabels()
{
    // The switch row drawing itself looks as the same row did when it was
    // a form of labels (picture pages, caption, state text, lock icons),
    // the state changed without setStateTexts() as the pages may.
    QFETCH(QString, caption);
    QFETCH(bool, checked);
    QFETCH(bool, iconVisible);
    QFETCH(bool, down);
    QFETCH(bool, enabled);

    const auto host = [] {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("host"));
        widget->resize(320, 96);
        // The rules the application's sheet had for the form's two lines.
        widget->setStyleSheet(QStringLiteral("QWidget#host { background: rgb(1, 2, 3); }"
                                             "QLabel#m_lbl1 { font: 15px; } QLabel#m_lbl2 { font: 20px bold; }"));
        return widget;
    };
    QScopedPointer<QWidget> drawnHost(host());
    QScopedPointer<QWidget> formHost(host());
    auto* drawn = new SliderButton(drawnHost.data());
    auto* form = new SliderForm(formHost.data());
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(drawn), static_cast<QAbstractButton*>(form)}) {
        button->move(10, 10);
        button->setText(caption);
        button->setChecked(checked);
        button->setDown(down);
        button->setEnabled(enabled);
    }
    drawn->setIconVisible(iconVisible);
    form->setIconVisible(iconVisible);
    // The form catches up with its state while it paints, and its layout
    // after that.
    formHost->grab();
    QCoreApplication::sendPostedEvents();
    const QImage expected = formHost->grab().toImage();
    QCOMPARE(drawnHost->grab().toImage(), expected);
}

void TestButtons::sliderButtonTogglesOnClick()
{
    SliderButton button;
    QSignalSpy toggled(&button, &QAbstractButton::toggled);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(150, 38));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled.at(0).at(0).toBool(), false);
    QCOMPARE(toggled.at(1).at(0).toBool(), true);
}

void TestButtons::sliderButtonKeepsItsTextsInPlaceWhenSwitched_data()
{
    QTest::addColumn<bool>("icon");
    QTest::newRow("without the lock icon") << false;
    QTest::newRow("with the lock icon") << true;
}

// The caption and the state text start at the same column on and off: only
// what they say changes.
void TestButtons::sliderButtonKeepsItsTextsInPlaceWhenSwitched()
{
    QFETCH(bool, icon);
    SliderButton button;
    button.setText("Photos");
    button.setIconVisible(icon);
    QPalette palette = button.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 255));
    button.setPalette(palette);
    // The first column of the texts' ink (magenta, drawn over the row).
    auto firstInk = [&button](bool on) {
        button.setChecked(on);
        const QImage image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int first = image.width();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < first; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 80)
                    first = x;
            }
        }
        return first;
    };
    const int on = firstInk(true);
    QVERIFY(on < button.width());
    QCOMPARE(firstInk(false), on);
}

void TestButtons::sliderButtonTellsTheLongestNamesApart_data()
{
    QTest::addColumn<bool>("icon");
    QTest::newRow("without the lock icon") << false;
    QTest::newRow("with the lock icon") << true;
}

// Two partitions' names of 14 wide letters that differ in the last one (as
// on the user's partitions page) are drawn apart, not both cut to the same
// first letters.
void TestButtons::sliderButtonTellsTheLongestNamesApart()
{
    QFETCH(bool, icon);
    KeypadLook look;
    auto picture = [icon](const QString& name) {
        SliderButton button;
        button.setText(name);
        button.setIconVisible(icon);
        return button.grab().toImage();
    };
    const QImage first = picture(QStringLiteral("WWWWWWWWWWWWW1"));
    QVERIFY(first != picture(QStringLiteral("WWWWWWWWWWWWW2")));
    first.save(QDir::current().filePath(QStringLiteral("SliderButton-14-W%1.png").arg(icon ? "-icon" : "")));
}

// A caption changed after the button has drawn, or given less room by the
// lock icon, is drawn as a new button draws it.
void TestButtons::sliderButtonDrawsItsCaptionAsChanged()
{
    const QString longest = QStringLiteral("WWWWWWWWWWWWW1");
    auto fresh = [](const QString& name, bool icon) {
        SliderButton button;
        button.setText(name);
        button.setIconVisible(icon);
        return button.grab().toImage();
    };
    SliderButton button;
    button.setText(longest);
    button.grab();
    button.setText(QStringLiteral("Photos"));
    QCOMPARE(button.grab().toImage(), fresh(QStringLiteral("Photos"), false));
    button.setText(longest);
    QCOMPARE(button.grab().toImage(), fresh(longest, false));
    button.setIconVisible(true);
    QCOMPARE(button.grab().toImage(), fresh(longest, true));
}

void TestButtons::sliderButtonKeepsItsTextsClearOfItsOutline_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("gridSize");   // the caption's lines fit its width at 15 px

    const QString twoLines = QStringLiteral("Warehouse East\nLoading Dock 1");
    QTest::newRow("one line") << QStringLiteral("Chime") << true << false << false << true;
    QTest::newRow("two lines, on") << twoLines << true << false << false << true;
    QTest::newRow("two lines, off, icon") << twoLines << false << true << false << true;
    QTest::newRow("two lines of W") << QStringLiteral("WWWWWWWWWWWWWW\nWWWWWWWWWWWWWW") << true << false << false << true;
    QTest::newRow("two lines of W, icon") << QStringLiteral("WWWWWWWWWWWWWW\nWWWWWWWWWWWWWW") << true << true << false
                                          << false;
    QTest::newRow("two lines, pressed") << twoLines << true << true << true << true;
    // Accents over capitals reach the top of the line.
    QTest::newRow("two lines, accented capitals") << QStringLiteral("\u00c9cole \u00c9tage 1\n\u00c5ngen \u00d6st")
                                                  << false << false << false << true;
}

// Whatever its caption, the row draws its texts and icon on the face of its
// picture, 3 rows clear of the top and bottom outlines as a list key's
// caption is of its face's edges: a name's two lines as well, at the
// caption's 15 px unless a line is too wide for that.
void TestButtons::sliderButtonKeepsItsTextsClearOfItsOutline()
{
    QFETCH(QString, caption);
    QFETCH(bool, checked);
    QFETCH(bool, icon);
    QFETCH(bool, down);
    QFETCH(bool, gridSize);
    KeypadLook look;
    SliderButton button;
    button.setText(caption);
    button.setChecked(checked);
    button.setIconVisible(icon);
    button.setDown(down);
    const SliderInk ink = sliderInk(button);
    QVERIFY(ink.first >= 0);
    constexpr int Clear = 3;
    QVERIFY2(ink.clearAbove() >= Clear, qPrintable(QStringLiteral("%1 rows of face above the texts").arg(ink.clearAbove())));
    QVERIFY2(ink.clearBelow() >= Clear, qPrintable(QStringLiteral("%1 rows of face below the texts").arg(ink.clearBelow())));
    const TextFit::Fitted shown = button.caption();
    if (gridSize) {
        QCOMPARE(shown.text, caption);
        QCOMPARE(QFontInfo(shown.font).pixelSize(), 15);
    }
}

void TestButtons::optionButtonShowsSwitchOfState()
{
    OptionButton button;
    QCOMPARE(button.objectName(), QString("OptionButtonClass"));
    auto* background = button.findChild<QStackedLayout*>("m_bgLayout");
    QCOMPARE(background->currentIndex(), 1);

    button.setCheckable(true);
    button.setText("Chime");
    button.grab();
    QCOMPARE(button.findChild<QLabel*>("m_lbl")->text(), QString("Chime"));
    QCOMPARE(background->currentIndex(), 0);

    button.setChecked(true);
    button.grab();
    QCOMPARE(background->currentIndex(), 1);
}

KEYPAD_TEST_MAIN(TestButtons)
#include "tst_Buttons.moc"
