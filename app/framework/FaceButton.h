#pragma once

#include <QMargins>
#include <QPushButton>

class QStyleOptionButton;

// A push button of one of the keypad's key classes, which draws its key's
// face itself: a picture per state (released, pressed, disabled) stretched
// over the whole button with its borders kept at their size. Every button of
// a class shares one decoded copy of each picture. The caption is laid out
// by the style sheet as before, inside the class's border widths.
// A key whose own style sheet, or a sheet above it, gives it a border image
// shows only that image: the class face is not drawn beneath it.
class FaceButton : public QPushButton
{
    Q_OBJECT

public:
    // A class's pictures (resource paths; disabled may be null: the released
    // face then) and the slices of their borders; information, if the class
    // has one, is the plate of a disabled key that shows information
    // (Style::ShowsInformation).
    struct Face
    {
        const char* released;
        const char* pressed;
        const char* disabled;
        QMargins slices; // left, top, right, bottom
        bool checkedIsPressed;
        const char* information = nullptr;
    };

    // Gives this key pictures of its own in place of its class's (face must
    // outlive the key): drawn as the class's are, decoded when first drawn.
    void setFace(const Face& face);

protected:
    FaceButton(const Face& face, const QString& text, QWidget* parent);

    // Draws the face for the button's state in option (its rect, enabled,
    // sunken and on flags), unless a style sheet gives the key its own image.
    void drawFace(QPainter* painter, const QStyleOptionButton& option) const;

    void paintEvent(QPaintEvent* event) override;

private:
    bool sheetGivesImage() const;

    const Face* m_face;
};
