#include "app/framework/SliderButton.h"

#include "app/framework/TextFit.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLayoutItem>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>

namespace {

// The row's geometry: the picture over the whole button; the texts and
// icons in a box placed at (10, -4), 281 x 78, with margins of 11 and
// spacing of 6; the state text at most 29 high.
const QRect kPicture(0, 0, 300, 76);
const QRect kItems(10, -4, 281, 78);
const int kItemsMargin = 11;
const int kItemsSpacing = 6;
// The picture's face lies below its top outline (rows 1-3) and above its
// bottom outline and shadow (from row 69); the texts keep a margin of 3
// inside it, as the list keys' captions keep inside theirs: the box's top
// margin of 11 is that margin. A caption of more lines than the margins
// of 11 leave room for (a name's two) takes the room of the spacing above
// the state text, then of the bottom margin down to the face's: every
// line keeps its size.
const int kFaceTop = 4;
const int kFaceBottom = 69;
const int kFaceMargin = 3;
const int kTopMargin = kFaceTop + kFaceMargin - kItems.top();
const int kLeastBottomMargin = kItems.top() + kItems.height() - (kFaceBottom - kFaceMargin);
const int kStateTextMaxHeight = 29;
// The pixel sizes of the caption and of the state text.
const int kCaptionPx = 15;
const int kStatePx = 20;
// The caption's width: from its start, after the lock icon (40 px wide)
// where it shows, to a spacing before the switch's mark (the tick or the
// ring, from column 259).
const int kMarkLeft = 259;
const int kIconWidth = 40;
const int kCaptionWidth = kMarkLeft - kItemsSpacing - kItems.left() - kItemsMargin;
const int kCaptionWidthWithIcon = kCaptionWidth - kIconWidth - kItemsSpacing;

// A part of the row laid out by Qt's box layouts with the sizes a label
// showing it would ask for.
class Part : public QLayoutItem
{
public:
    Part(const QSize& hint, const QSize& minimum, const QSize& maximum, Qt::Orientations expanding)
        : m_hint(hint)
        , m_minimum(minimum)
        , m_maximum(maximum)
        , m_expanding(expanding)
    {
    }

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_minimum; }
    QSize maximumSize() const override { return m_maximum; }
    Qt::Orientations expandingDirections() const override { return m_expanding; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect& rect) override { m_rect = QRect(rect.topLeft(), rect.size().boundedTo(m_maximum)); }
    QRect geometry() const override { return m_rect; }

private:
    QSize m_hint;
    QSize m_minimum;
    QSize m_maximum;
    Qt::Orientations m_expanding;
    QRect m_rect;
};

// A picture's part: its size, neither growing nor shrinking it.
Part* picturePart(const QPixmap& picture)
{
    return new Part(picture.size(), picture.size(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), {});
}

// A line of text's part: its one-line size, growing sideways, at most
// maxHeight high.
Part* textPart(const QFont& font, Qt::Alignment alignment, const QString& text, int maxHeight)
{
    const QFontMetrics metrics(font);
    const int flags = int(alignment & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    const QSize hint = metrics.boundingRect(0, 0, 2000, 2000, flags, text).size();
    const QSize minimum(metrics.boundingRect(0, 0, 0, 2000, flags, text).width(),
                        qMin(hint.height(), metrics.boundingRect(0, 0, QWIDGETSIZE_MAX, 2000, flags, text).height()));
    const QSize maximum(QWIDGETSIZE_MAX, maxHeight);
    return new Part(hint.expandedTo(minimum).boundedTo(maximum), minimum.boundedTo(maximum), maximum,
                    Qt::Horizontal);
}

// The caption's and the state text's fonts, as the row's style rules gave
// them (`font: 15px` and `font: 20px bold`): normal style and weight, the
// size in pixels; the state text's rule names "bold" as its family, which
// no font has, so the fallback family draws it, not bold.
QFont lineFont(const QFont& base, int pixelSize, const QString& family = QString())
{
    QFont font = base;
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    font.setPixelSize(pixelSize);
    if (!family.isEmpty()) {
        font.setFamily(family);
        font.setFamilies({family});
    }
    return font;
}

} // namespace

SliderButton::SliderButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("SliderButtonClass"));
    resize(kPicture.size());
    setCheckable(true);
    setChecked(true);
}

void SliderButton::setStateTexts()
{
    update();
}

QString SliderButton::stateText() const
{
    return isChecked() ? tr("ENABLED") : tr("DISABLED");
}

void SliderButton::setIconVisible(bool visible)
{
    m_iconVisible = visible;
    setStateTexts();
}

QSize SliderButton::captionRoom() const
{
    const QFont stateFont = lineFont(font(), kStatePx, QStringLiteral("bold"));
    return QSize(m_iconVisible ? kCaptionWidthWithIcon : kCaptionWidth,
                 kItems.height() - kLeastBottomMargin - kTopMargin
                     - qMin(QFontMetrics(stateFont).height(), kStateTextMaxHeight));
}

QStringList SliderButton::beside() const
{
    QStringList texts;
    if (parentWidget()) {
        for (const SliderButton* row :
             parentWidget()->findChildren<SliderButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (row != this && row->isVisibleTo(parentWidget()))
                texts.append(row->text());
        }
    }
    return texts;
}

TextFit::Fitted SliderButton::caption() const
{
    // Fitted again only when the text, font or room changed, or the
    // captions beside it: every paint (a press, a release, a state) comes
    // here.
    const QSize room = captionRoom();
    const QFont formFont = lineFont(font(), kCaptionPx);
    const QStringList others = beside();
    if (m_caption.text == text() && m_caption.font == formFont && m_caption.room == room
        && m_caption.beside == others)
        return m_caption.fitted;
    TextFit::Fitted fitted = TextFit::fit(text(), formFont, room, TextFit::LegiblePx, false);
    // Lines too wide at the legible size keep the letters that tell them
    // from the same lines of the captions beside them.
    QStringList lines = text().split(QLatin1Char('\n'));
    if (!fitted.whole && lines.size() == fitted.text.count(QLatin1Char('\n')) + 1) {
        const QFontMetrics metrics(fitted.font);
        for (int k = 0; k < lines.size(); ++k) {
            QStringList neighbours;
            for (const QString& other : others)
                neighbours.append(other.split(QLatin1Char('\n')).value(k));
            lines[k] = TextFit::elidedApart(metrics, lines.at(k), neighbours, room.width());
        }
        fitted.text = lines.join(QLatin1Char('\n'));
    }
    m_caption = {text(), formFont, room, others, fitted};
    return fitted;
}

void SliderButton::paintEvent(QPaintEvent*)
{
    const bool on = isChecked();
    // The texts and the icon keep their places in both states (the
    // picture's mark and the state text tell the states apart): a caption
    // that moved across the row with its state would read as another row.
    const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QFont stateFont = lineFont(font(), kStatePx, QStringLiteral("bold"));
    const TextFit::Fitted fitted = caption();
    const QFont captionFont = fitted.font;
    const QString caption = fitted.text;
    const QString state = stateText();
    const QPixmap icon = m_iconVisible ? QPixmap(on ? QStringLiteral(":/images/Slider-Button-Icon-Disarmed.png")
                                                    : QStringLiteral(":/images/Slider-Button-Icon-Armed.png"))
                                       : QPixmap();

    // The box of texts and icons, moved by the style's shift while pressed.
    QRect items = kItems;
    if (isDown())
        items.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
    Part* captionPart = textPart(captionFont, alignment, caption, QWIDGETSIZE_MAX);
    Part* statePart = textPart(stateFont, alignment, state, kStateTextMaxHeight);
    QHBoxLayout row;
    const int texts = captionPart->sizeHint().height() + statePart->sizeHint().height();
    const int room = kItems.height() - kTopMargin - kLeastBottomMargin;
    const int spacing = qBound(0, room - texts, kItemsSpacing);
    const int bottom = qBound(kLeastBottomMargin, kItems.height() - kTopMargin - texts - spacing, kItemsMargin);
    row.setContentsMargins(kItemsMargin, kTopMargin, kItemsMargin, bottom);
    row.setSpacing(kItemsSpacing);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(spacing);
    lines->addItem(captionPart);
    lines->addItem(statePart);
    Part* iconPart = icon.isNull() ? nullptr : picturePart(icon);
    if (iconPart)
        row.addItem(iconPart);
    row.addLayout(lines);
    row.setGeometry(QRect(QPoint(0, 0), items.size()));

    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // Each part drawn as its label drew it: cut to the label, and to the
    // box of texts and icons for those in it.
    const int pictureAlignment = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter));
    const auto drawPicture = [&](const QRect& rect, const QRect& clip, const QPixmap& picture) {
        painter.setClipRect(clip);
        style()->drawItemPixmap(&painter, rect, pictureAlignment,
                                isEnabled() ? picture : style()->generatedIconPixmap(QIcon::Disabled, picture, &option));
    };
    const auto drawLine = [&](const Part* part, const QFont& font, const QString& line) {
        const QRect rect = part->geometry().translated(items.topLeft());
        const Qt::LayoutDirection direction = line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(direction, alignment))
                          | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        painter.setClipRect(rect & items);
        painter.setFont(font);
        style()->drawItemText(&painter, rect, flags, palette(), isEnabled(), line, QPalette::WindowText);
    };

    drawPicture(kPicture, kPicture,
                QPixmap(on ? QStringLiteral(":/images/Slider-Button-On.png") : QStringLiteral(":/images/Slider-Button-Off.png")));
    if (iconPart) {
        const QRect iconRect = iconPart->geometry().translated(items.topLeft());
        drawPicture(iconRect, iconRect & items, icon);
    }
    drawLine(captionPart, captionFont, caption);
    drawLine(statePart, stateFont, state);
}
