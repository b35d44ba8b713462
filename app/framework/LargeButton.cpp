#include "app/framework/LargeButton.h"

#include "app/framework/TextFit.h"

#include <QFontInfo>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

const FaceButton::Face kLargeButtonFace{
    ":/images/StandardBtn.png", ":/images/StandardBtn-down.png", ":/images/StandardBtn-Disabled.png",
    QMargins(15, 12, 15, 23), true, ":/images/StandardBtn-InfoOnly.png"};

// The face's interior lies below its top outline and above its lip and
// shadow, the pictures' bottom rows; a caption keeps a margin inside it.
// Sideways the slices' width keeps it clear of the rounded ends.
constexpr int FaceTop = 3;
constexpr int FaceBottom = 15;
constexpr int CaptionMargin = 3;

} // namespace

LargeButton::LargeButton(QWidget* parent)
    : FaceButton(kLargeButtonFace, QString(), parent)
{
}

LargeButton::LargeButton(const QString& text, QWidget* parent)
    : FaceButton(kLargeButtonFace, text, parent)
{
}

LargeButton::Caption LargeButton::fitted(Fitted& cache, int largestPx) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // A long caption takes a few layouts to fit: kept for the key's next
    // paints (a press repaints it).
    if (cache.text == option.text && cache.font == font() && cache.size == size()
        && cache.leastPx == m_minCaptionPx && cache.largestPx == largestPx)
        return cache.caption;

    // Fitted as the style shows it: "&&" is one '&' (and a lone '&' marks
    // the next character); every '&' of the fitted text is doubled again,
    // so an ellipsis is never taken for a shortcut mark.
    QString shown;
    for (int i = 0; i < option.text.size(); ++i) {
        if (option.text.at(i) == QLatin1Char('&') && ++i == option.text.size())
            break;
        shown += option.text.at(i);
    }
    const QSize room = captionRoom().size();
    QFont start = font();
    if (QFontInfo(start).pixelSize() > largestPx)
        start.setPixelSize(largestPx);
    const TextFit::Fitted fit = TextFit::fit(shown, start, room, qMin(m_minCaptionPx, largestPx), true);
    const Caption caption{fit.font,
                          fit.text == shown ? option.text
                                            : QString(fit.text).replace(QLatin1Char('&'), QLatin1String("&&"))};
    cache = {option.text, font(), size(), m_minCaptionPx, largestPx, caption};
    return caption;
}

QRect LargeButton::captionRoom() const
{
    const QMargins& frame = kLargeButtonFace.slices;
    return rect().adjusted(frame.left(), FaceTop + CaptionMargin, -frame.right(), -FaceBottom - CaptionMargin);
}

int LargeButton::ownCaptionPx() const
{
    return QFontInfo(fitted(m_own, QWIDGETSIZE_MAX).font).pixelSize();
}

LargeButton::Caption LargeButton::caption() const
{
    const int own = ownCaptionPx();
    int shared = own;
    for (const LargeButton* key : m_grid) {
        if (key != this && m_gridWidget && key->isVisibleTo(m_gridWidget) && !key->text().isEmpty())
            shared = qMin(shared, key->ownCaptionPx());
    }
    return shared < own ? fitted(m_shared, shared) : fitted(m_own, QWIDGETSIZE_MAX);
}

void LargeButton::shareCaptionSize(const QList<LargeButton*>& keys, QWidget* grid)
{
    for (LargeButton* key : keys) {
        key->m_grid = keys;
        key->m_gridWidget = grid;
    }
}

void LargeButton::updateGrid() const
{
    for (LargeButton* key : m_grid) {
        if (key != this)
            key->update();
    }
}

void LargeButton::showEvent(QShowEvent* event)
{
    FaceButton::showEvent(event);
    updateGrid();
}

void LargeButton::hideEvent(QHideEvent* event)
{
    FaceButton::hideEvent(event);
    updateGrid();
}

void LargeButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const Caption shown = caption();
    // A caption that now fits at another size may change the grid's.
    if (!m_grid.isEmpty() && m_toldPx != ownCaptionPx()) {
        m_toldPx = ownCaptionPx();
        updateGrid();
    }
    QStylePainter painter(this);
    drawFace(&painter, option);
    if (!option.icon.isNull()) {
        option.text = shown.text;
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }

    // The caption is drawn here, in the face's room: the style would draw
    // it within the face's slices, which leave a caption of three lines
    // too little, and, where a style sheet gives the key a font, in that
    // font however much it was shrunk.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = captionRoom();
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.setFont(shown.font);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextShowMnemonic, option.palette, isEnabled(),
                          shown.text, QPalette::ButtonText);
}
