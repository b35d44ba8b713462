#pragma once

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <memory>

class QLabel;

namespace Ui {
class ArmButtonClass;
}

// The large arm/disarm button of the classic home page: a transparent push
// button over a stack of two looks, page 0 for a disarmed partition (the
// action offered is arming) and page 1 for an armed one. The widget only
// shows what its owner sets and relays the taps of its push button. The
// owner disables it while the partition cannot be armed (Not Ready): page 0
// then shows the not-ready picture, in its own colours rather than greyed.
// Each look paints as one picture of its pictures and texts, released and
// pressed, made again when a text, a picture or the enabled state changes:
// a tap repaints the button twice, and a picture costs a fraction of the
// seven widgets it holds. Where the two pictures differ and are opaque, a
// face over the look paints them: a press or release repaints the face
// alone, nothing beneath it.
class ArmButton : public QWidget
{
    Q_OBJECT

public:
    explicit ArmButton(QWidget* parent = nullptr);
    ~ArmButton() override;

    // The form, for the owner that sets the texts of both pages: what it
    // changes there shows from the next turn of the event loop, as the
    // look's widgets draw only into its pictures.
    Ui::ArmButtonClass* form();

public slots:
    void setArmed(bool armed);
    // Both partition-name labels, the panel's label on one line, elided at
    // the right to their own width.
    void setPartition(const QString& label);
    void setStatus(const QString& text);
    void actionText(const QString& text);

signals:
    void pressed();
    void clicked(bool checked);
    void toggled(bool checked);

protected:
    void changeEvent(QEvent* event) override;
    // Shifts the looks before the push button repaints itself on a mouse
    // press or release, so that each paints once, already shifted.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    // Shift the texts and icons like the label of a pressed push button.
    void btnPress();
    void btnRelease();

private:
    // A page of m_state, its shifting frame and its pictures of itself.
    struct Look
    {
        QWidget* page = nullptr;
        QWidget* frame = nullptr;
        // Opaque, over the page: paints the pictures within its geometry.
        QWidget* face = nullptr;
        QList<QLabel*> labels;
        // The page's own widgets, hidden, drawn into the pictures.
        QList<QWidget*> parts;
        QString key;
        // Each label's part of the key before a change through the form or
        // a setter (lookMayChange).
        QStringList before;
        QPixmap released;
        QPixmap pressed;
        // Where the two pictures differ: all a press or release repaints.
        QRegion changed;
        // Where the face belongs: around changed, where both pictures are
        // opaque; empty when they are not.
        QRect faceAt;
    };

    QPoint pressShift() const;
    static QString labelKey(const QLabel* label);
    QString lookKey(const Look& look) const;
    // Repaints, on the next turn of the event loop, where a label of a look
    // in sight changed since the first call: the owner's changes through
    // the form and the setters' (the look's widgets, hidden, repaint
    // nothing themselves).
    void lookMayChange();
    void repaintChanges();
    // The look's widgets drawn into a picture, its frame at frameAt.
    QPixmap compose(const Look& look, const QPoint& frameAt);
    // Decodes the look's pictures its owner has not hidden.
    void loadPictures(Look& look);
    // Draws the look's pictures again if what they show changed.
    void refresh(Look& look);
    void paintLook(Look& look);
    void paintFace(Look& look);
    // Moves the face to where it belongs, or hides it.
    void placeFace(Look& look);
    void moveFrames(const QPoint& to);

    std::unique_ptr<Ui::ArmButtonClass> m_ui;
    Look m_looks[2];
    bool m_forwarding = false;
    bool m_composing = false;
    bool m_changesDue = false;
};
