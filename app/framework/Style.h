#pragma once

#include <QCache>
#include <QFont>
#include <QImage>
#include <QProxyStyle>

class QApplication;

// Application style: item text gets a drop shadow in the palette's
// alternate-base colour, 2 px right and down, and is never drawn disabled.
// Text and shadow are laid out and drawn once into a picture that is kept
// (a bounded cache) and copied on every later paint of the same text.
// Its palette is dark, so a widget the style sheet does not name still
// draws light text on dark surfaces. A touch screen has no keyboard focus
// to show: focus frames are never drawn.
class Style : public QProxyStyle
{
    Q_OBJECT

public:
    Style();

    // Makes this style, its palette and the style sheet ":/style.css" the
    // application's (the resources must be initialised).
    static void install(QApplication* app);

    // How far right and down of a text its shadow lies, in pixels.
    static constexpr int ShadowOffset = 2;
    // The size of a text whose widget names none.
    static constexpr int DefaultFontPx = 17;
    // How much of a disabled picture (a key's icon) shows, over the grey
    // the base style makes of it.
    static constexpr double DisabledIconOpacity = 0.45;

    // A label with this property set true keeps its picture's colours when
    // it is disabled (a picture that carries its own disabled look).
    static const char* const KeepsColours;
    // A key with this property set true shows, while disabled, information
    // to read rather than a control out of use: a plain plate for a face
    // (where its class has one) and a caption that is not dimmed.
    static const char* const ShowsInformation;

    // How many text pictures any Style has drawn (texts not found kept).
    static int textPicturesDrawn();

    // The smallest rectangle holding every pixel of a 32-bit image with
    // alpha that is not fully transparent (empty when there is none).
    static QRect inkBounds(const QImage& image);

    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    QRect itemTextRect(const QFontMetrics& metrics, const QRect& r, int flags, bool enabled,
                       const QString& text) const override;
    void drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                      bool enabled, const QString& text,
                      QPalette::ColorRole role = QPalette::NoRole) const override;

    // What one text with its shadow looks like, whatever the rectangle's
    // position: the painter's font and hints, the rectangle's size.
    struct TextKey
    {
        QString text;
        QFont font;
        QSize size;
        int flags;
        QRgb shadow;
        QRgb colour;
        int hints;
        int direction;
        int dpi;
        bool operator==(const TextKey& other) const;
    };

private:
    struct TextPicture
    {
        QImage image;
        QPoint offset; // of the picture from the rectangle's top left
    };

    void drawTextAndShadow(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                           const QString& text, QPalette::ColorRole role) const;

    mutable QCache<TextKey, TextPicture> m_texts;
};

uint qHash(const Style::TextKey& key, uint seed = 0);
