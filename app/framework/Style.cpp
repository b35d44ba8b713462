#include "app/framework/Style.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstring>
#include <memory>

const char* const Style::KeepsColours = "keepsColours";
const char* const Style::ShowsInformation = "showsInformation";

namespace {

// Text pictures drawn, for tests.
int s_textPicturesDrawn = 0;

// The cached texts' pictures, in kilobytes: every text of a few pages.
constexpr int TextCacheKilobytes = 1024;

// The colour a solid brush paints with, or false when it paints a pattern.
bool solidColour(const QBrush& brush, QRgb* colour)
{
    if (brush.style() != Qt::SolidPattern)
        return false;
    *colour = brush.color().rgba();
    return true;
}


} // namespace

QRect Style::inkBounds(const QImage& image)
{
    // Most rows of a text's picture are blank: each row is first tested two
    // pixels to a word, four to a step, and only a row with ink is searched
    // for its ends.
    constexpr quint64 Alphas = 0xff000000ff000000ULL;
    QRect ink;
    const int width = image.width();
    const int words = width / 2;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        quint64 any = width % 2 ? line[width - 1] : 0;
        int word = 0;
        for (; word + 1 < words && !(any & Alphas); word += 2) {
            quint64 pair[2];
            std::memcpy(pair, line + 2 * word, sizeof pair);
            any |= pair[0] | pair[1];
        }
        for (; word < words && !(any & Alphas); ++word) {
            quint64 pair;
            std::memcpy(&pair, line + 2 * word, sizeof pair);
            any |= pair;
        }
        if (!(any & Alphas))
            continue;
        int left = 0;
        while (qAlpha(line[left]) == 0)
            ++left;
        int right = width - 1;
        while (qAlpha(line[right]) == 0)
            --right;
        ink |= QRect(left, y, right - left + 1, 1);
    }
    return ink;
}

int Style::textPicturesDrawn()
{
    return s_textPicturesDrawn;
}

bool Style::TextKey::operator==(const TextKey& other) const
{
    return flags == other.flags && size == other.size && shadow == other.shadow && colour == other.colour
           && hints == other.hints && direction == other.direction && dpi == other.dpi && text == other.text
           && font == other.font;
}

uint qHash(const Style::TextKey& key, uint seed)
{
    return qHash(key.text, seed) ^ uint(key.flags) ^ (uint(key.size.width()) << 16) ^ uint(key.size.height())
           ^ key.colour ^ (key.shadow << 1) ^ qHash(key.font, seed);
}

Style::Style()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
    , m_texts(TextCacheKilobytes)
{
}

void Style::install(QApplication* app)
{
    QFile styleFile(QStringLiteral(":/style.css"));
    styleFile.open(QIODevice::ReadOnly);
    auto* style = new Style;
    app->setStyle(style);
    // Set explicitly: the platform theme's palette would otherwise win over
    // the style's.
    app->setPalette(style->standardPalette());
    // The keypad's one family for every widget, set here rather than by a
    // sheet rule that would match every widget and style each of them. Its
    // size is in pixels, as every size the forms and the sheet give: a
    // size in points would follow the resolution the screen reports, which
    // on the board is whatever its frame buffer's driver says.
    QFont font = app->font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(DefaultFontPx);
    app->setFont(font);
    const QByteArray css = styleFile.readAll();
    app->setStyleSheet(QString::fromUtf8(css.constData(), qstrnlen(css.constData(), css.size())));
}

QPalette Style::standardPalette() const
{
    // The keypad's slate surfaces under white text.
    const QColor surface(18, 26, 38);
    const QColor well(12, 17, 25);
    const QColor face(45, 60, 80);
    const QColor ink(Qt::white);
    const QColor dimInk(150, 160, 172);

    QPalette palette(face, surface);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::BrightText, ink);
    palette.setColor(QPalette::Base, well);
    palette.setColor(QPalette::AlternateBase, QColor(20, 20, 20, 150));
    palette.setColor(QPalette::Light, QColor(70, 89, 114));
    palette.setColor(QPalette::Midlight, QColor(58, 75, 97));
    palette.setColor(QPalette::Mid, QColor(33, 44, 59));
    palette.setColor(QPalette::Dark, QColor(21, 29, 40));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(45, 156, 219));
    palette.setColor(QPalette::HighlightedText, ink);
    palette.setColor(QPalette::Link, QColor(110, 190, 235));
    palette.setColor(QPalette::LinkVisited, QColor(110, 190, 235));
    palette.setColor(QPalette::ToolTipBase, QColor(24, 33, 46));
    palette.setColor(QPalette::ToolTipText, ink);
    palette.setColor(QPalette::PlaceholderText, dimInk);
    // Text stays white when disabled; the style sheet dims the captions of
    // disabled push buttons and keys.
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(40, 46, 55));
    return palette;
}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPixmap Style::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (mode == QIcon::Disabled && option && option->styleObject
        && option->styleObject->property(KeepsColours).toBool())
        return pixmap;
    const QPixmap generated = QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    if (mode != QIcon::Disabled)
        return generated;
    // The grey keeps white white: a disabled key's white icon (an arrow)
    // would look as live as ever. It is faded as well.
    QPixmap faded(generated.size());
    faded.setDevicePixelRatio(generated.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(DisabledIconOpacity);
    painter.drawPixmap(0, 0, generated);
    return faded;
}

QRect Style::itemTextRect(const QFontMetrics& metrics, const QRect& r, int flags, bool enabled,
                          const QString& text) const
{
    return QProxyStyle::itemTextRect(metrics, r, flags, enabled, text).adjusted(0, 0, 2, 2);
}

void Style::drawTextAndShadow(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                              const QString& text, QPalette::ColorRole role) const
{
    QProxyStyle::drawItemText(painter, r.translated(ShadowOffset, ShadowOffset), flags, pal, true, text,
                              QPalette::AlternateBase);
    QProxyStyle::drawItemText(painter, r, flags, pal, true, text, role);
}

void Style::drawItemText(QPainter* painter, const QRect& r, int flags, const QPalette& pal,
                         bool, const QString& text, QPalette::ColorRole role) const
{
    if (text.isEmpty())
        return;
    // The picture is only the same pixels where it lands on whole pixels at
    // scale one, blended over what is below.
    const QTransform& transform = painter->deviceTransform();
    QPaintDevice* device = painter->device();
    TextKey key{text, painter->font(), r.size(), flags, 0, 0, int(painter->renderHints()),
                int(painter->layoutDirection()), device ? device->logicalDpiY() : 0};
    if (!device || device->devicePixelRatioF() != 1.0 || transform.type() > QTransform::TxTranslate
        || transform.dx() != qRound(transform.dx()) || transform.dy() != qRound(transform.dy())
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || !solidColour(pal.brush(QPalette::AlternateBase), &key.shadow)
        || !solidColour(role == QPalette::NoRole ? painter->pen().brush() : pal.brush(role), &key.colour)) {
        drawTextAndShadow(painter, r, flags, pal, text, role);
        return;
    }

    const TextPicture* picture = m_texts.object(key);
    if (!picture) {
        const QRect local(QPoint(0, 0), r.size());
        const QRect bounds = painter->boundingRect(local, flags, text);
        // Glyphs may reach well past the laid-out box (a combining mark on
        // its own lies left of it): drawn with room to spare, then cut to
        // what was drawn.
        const int room = painter->fontMetrics().height() + ShadowOffset;
        const QRect area = (bounds | bounds.translated(ShadowOffset, ShadowOffset)).adjusted(-room, -room, room, room);
        QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.setDotsPerMeterX(device->logicalDpiX() * 10000 / 254);
        drawn.setDotsPerMeterY(device->logicalDpiY() * 10000 / 254);
        drawn.fill(Qt::transparent);
        QPainter onPicture(&drawn);
        // Every property as the page's painter has it: a property the font
        // does not mark as set would come from the application's font.
        QFont font = painter->font();
        font.resolve(QFont::AllPropertiesResolved);
        onPicture.setFont(font);
        onPicture.setRenderHints(painter->renderHints());
        onPicture.setLayoutDirection(painter->layoutDirection());
        onPicture.setPen(painter->pen());
        onPicture.translate(-area.topLeft());
        drawTextAndShadow(&onPicture, local, flags, pal, text, role);
        onPicture.end();
        const QRect ink = Style::inkBounds(drawn);
        ++s_textPicturesDrawn;
        auto made = std::make_unique<TextPicture>();
        // (copy() of an empty rectangle would copy everything.)
        made->image = ink.isEmpty() ? QImage() : drawn.copy(ink);
        made->offset = area.topLeft() + ink.topLeft();
        const int kilobytes = int(made->image.sizeInBytes() / 1024) + 1;
        picture = made.get();
        if (!m_texts.insert(key, made.release(), kilobytes)) {
            // Larger than the whole cache: drawn directly every time.
            drawTextAndShadow(painter, r, flags, pal, text, role);
            return;
        }
    }
    if (!picture->image.isNull())
        painter->drawImage(r.topLeft() + picture->offset, picture->image);
}
