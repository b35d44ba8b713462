#pragma once

#include "app/framework/FaceButton.h"

#include <QFont>
#include <QList>
#include <QPointer>

// The list pages' push button: a caption too large for the key's face is
// drawn smaller, down to the key's least caption size (MinCaptionPx unless
// set), taking a second line where the face has room for one, and a line
// still too wide is shortened with an ellipsis at the right, so a long label
// never overflows the button's frame. It draws its own key face. The keys
// of one grid may share their caption size: each is drawn at the largest
// size that fits every key of the grid that shows.
class LargeButton : public FaceButton
{
    Q_OBJECT

public:
    explicit LargeButton(QWidget* parent = nullptr);
    explicit LargeButton(const QString& text, QWidget* parent = nullptr);

    // The least size a caption shrinks to, in pixels, unless set.
    static constexpr int MinCaptionPx = 18;

    // A key whose caption must show whole (a number) may shrink further.
    void setMinCaptionPx(int px) { m_minCaptionPx = px; }
    int minCaptionPx() const { return m_minCaptionPx; }

    // The caption as the key draws it: the font it fits in and its lines,
    // each still too wide at the least size shortened.
    struct Caption
    {
        QFont font;
        QString text;
    };
    Caption caption() const;

    // The keys of one grid (grid, an ancestor of them all): their captions
    // are drawn at one size, the largest at which each key of the grid that
    // shows fits its own.
    static void shareCaptionSize(const QList<LargeButton*>& keys, QWidget* grid);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A key that comes or goes may change its grid's caption size.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the caption fits in at most largestPx.
    struct Fitted
    {
        QString text;
        QFont font;
        QSize size;
        int leastPx = 0;
        int largestPx = 0;
        Caption caption;
    };
    Caption fitted(Fitted& cache, int largestPx) const;
    // Where the caption stands: the face's interior less a margin.
    QRect captionRoom() const;
    // The size the key's own caption fits in, alone.
    int ownCaptionPx() const;
    void updateGrid() const;

    int m_minCaptionPx = MinCaptionPx;
    // The caption fitted alone, and at the grid's size.
    mutable Fitted m_own;
    mutable Fitted m_shared;
    QList<LargeButton*> m_grid;
    QPointer<QWidget> m_gridWidget;
    // The own size the grid was last told of.
    mutable int m_toldPx = 0;
};
