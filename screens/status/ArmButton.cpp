#include "screens/status/ArmButton.h"

#include "app/framework/PictureLabel.h"
#include "app/framework/Style.h"
#include "secpanel/LabelLayout.h"

#include "ui_ArmButton.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cstring>

namespace {

// The rows of a band of the pictures' difference.
constexpr int BandRows = 8;

// The first and last pixel (of bytes each) where two rows of width pixels
// differ; the rows differ somewhere.
void rowDifference(const uchar* a, const uchar* b, int width, int bytes, int* first, int* last)
{
    int x = 0;
    int end = width - 1;
    if (bytes == 4) {
        // Pixel by pixel as words: a call of memcmp for each pixel cost more
        // than the whole comparison.
        const auto* wordsA = reinterpret_cast<const quint32*>(a);
        const auto* wordsB = reinterpret_cast<const quint32*>(b);
        while (wordsA[x] == wordsB[x])
            ++x;
        while (wordsA[end] == wordsB[end])
            --end;
    } else {
        while (memcmp(a + x * bytes, b + x * bytes, size_t(bytes)) == 0)
            ++x;
        while (memcmp(a + end * bytes, b + end * bytes, size_t(bytes)) == 0)
            --end;
    }
    *first = x;
    *last = end;
}

// Where two pictures of the same size and format differ, as one rectangle
// per band of rows around the band's differing pixels.
QRegion difference(const QImage& a, const QImage& b)
{
    QRegion region;
    const int bytes = a.depth() / 8;
    const int width = a.width();
    for (int top = 0; top < a.height(); top += BandRows) {
        const int bottom = qMin(top + BandRows, a.height());
        int left = width;
        int right = -1;
        for (int y = top; y < bottom; ++y) {
            const uchar* rowA = a.constScanLine(y);
            const uchar* rowB = b.constScanLine(y);
            if (memcmp(rowA, rowB, size_t(width * bytes)) == 0)
                continue;
            int first = 0;
            int last = 0;
            rowDifference(rowA, rowB, width, bytes, &first, &last);
            left = qMin(left, first);
            right = qMax(right, last);
        }
        if (right >= 0)
            region += QRect(left, top, right - left + 1, bottom - top);
    }
    return region;
}

// Whether every pixel of rect is opaque in picture.
bool opaque(const QImage& picture, const QRect& rect)
{
    if (!picture.hasAlphaChannel())
        return true;
    // Premultiplied or not, the alpha is the same.
    const QImage argb = picture.format() == QImage::Format_ARGB32
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Every alpha is 255 where the pixels together, bit by bit, keep it.
    QRgb all = 0xffffffff;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x)
            all &= row[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

} // namespace

ArmButton::ArmButton(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ArmButtonClass)
{
    m_ui->setupUi(this);
    // The disarm look until the panel's state says otherwise.
    m_ui->m_stateLayout->setCurrentIndex(1);
    // The invisible push button lies over the pictures and takes the touches.
    m_ui->m_btnArm->raise();
    m_ui->m_btnArm->installEventFilter(this);
    // It draws nothing: its press and release need no repaint of its area.
    m_ui->m_btnArm->setUpdatesEnabled(false);
    // The pictures carry their own disabled look.
    for (QLabel* picture : {m_ui->m_imgArm, m_ui->m_imgUnlock, m_ui->m_imgDisarm, m_ui->m_imgLock})
        picture->setProperty(Style::KeepsColours, true);
    // Each look's page paints its picture; the widgets in it paint only
    // into that picture.
    m_looks[0].page = m_ui->m_pgArm;
    m_looks[0].frame = m_ui->m_frmArm;
    m_looks[1].page = m_ui->m_pgDisarm;
    m_looks[1].frame = m_ui->m_frmDisarm;
    for (Look& look : m_looks) {
        look.labels = look.page->findChildren<QLabel*>();
        look.page->installEventFilter(this);
        for (QWidget* part : look.page->findChildren<QWidget*>())
            part->installEventFilter(this);
        // The page's own widgets are drawn only into its pictures: hidden,
        // so that drawing one (QWidget::render) readies only the widgets in
        // sight around it. One in sight would first have every widget of
        // the window, the pages built but never shown among them, sent its
        // pending moves and resizes, their layouts laid out and their
        // fonts loaded. Hidden, moving the frame on a press repaints
        // nothing either: only where the look's two pictures differ
        // (moveFrames).
        look.parts = look.page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* part : qAsConst(look.parts))
            part->hide();
        // Placed at the first press, where the look's pictures differ.
        look.face = new QWidget(look.page);
        look.face->setObjectName(look.page == m_ui->m_pgArm ? QStringLiteral("m_faceArm")
                                                             : QStringLiteral("m_faceDisarm"));
        look.face->setAttribute(Qt::WA_TransparentForMouseEvents);
        look.face->hide();
        look.face->installEventFilter(this);
    }

    connect(m_ui->m_btnArm, &QPushButton::pressed, this, &ArmButton::btnPress);
    connect(m_ui->m_btnArm, &QPushButton::pressed, this, &ArmButton::pressed);
    connect(m_ui->m_btnArm, &QPushButton::released, this, &ArmButton::btnRelease);
    connect(m_ui->m_btnArm, &QPushButton::clicked, this, &ArmButton::clicked);
    connect(m_ui->m_btnArm, &QPushButton::toggled, this, &ArmButton::toggled);
}

ArmButton::~ArmButton() = default;

Ui::ArmButtonClass* ArmButton::form()
{
    lookMayChange();
    return m_ui.get();
}

void ArmButton::setArmed(bool armed)
{
    m_ui->m_stateLayout->setCurrentIndex(armed ? 1 : 0);
    // The look out of sight keeps no pictures.
    Look& hidden = m_looks[armed ? 0 : 1];
    hidden.key.clear();
    hidden.released = hidden.pressed = QPixmap();
}

void ArmButton::setPartition(const QString& label)
{
    lookMayChange();
    const QString name = secpanel::LabelLayout::oneLine(label);
    m_ui->m_lblArmPart->ensurePolished();
    const QFontMetrics metrics = m_ui->m_lblArmPart->fontMetrics();
    m_ui->m_lblArmPart->setText(
        metrics.elidedText(name, Qt::ElideRight, m_ui->m_lblArmPart->width()));
    m_ui->m_lblDisarmPart->setText(
        metrics.elidedText(name, Qt::ElideRight, m_ui->m_lblDisarmPart->width()));
}

void ArmButton::setStatus(const QString& text)
{
    lookMayChange();
    m_ui->m_lblArmStatus->setText(text);
    m_ui->m_lblDisarmStatus->setText(text);
}

void ArmButton::actionText(const QString& text)
{
    lookMayChange();
    m_ui->m_lblArmAction->setText(text);
    m_ui->m_lblDisarmAction->setText(text);
}

void ArmButton::changeEvent(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::EnabledChange) {
        m_ui->m_imgArm->setPicture(isEnabled() ? QStringLiteral(":/images/MainPage-ArmBtn.png")
                                               : QStringLiteral(":/images/MainPage-ArmBtn-NotReady.png"));
        // Decoded at once while its look is in sight.
        if (m_looks[0].page->isVisible())
            loadPictures(m_looks[0]);
    }
    // What the key of a look does not hold: the looks are drawn again.
    const bool lookChanged =
        type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange;
    // The look's own widgets, hidden, repaint nothing themselves.
    if (lookChanged || type == QEvent::EnabledChange) {
        for (Look& look : m_looks) {
            if (lookChanged)
                look.key.clear();
            look.page->update();
        }
    }
    QWidget::changeEvent(event);
}

QPoint ArmButton::pressShift() const
{
    return QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal),
                  style()->pixelMetric(QStyle::PM_ButtonShiftVertical));
}

QString ArmButton::labelKey(const QLabel* label)
{
    return QChar(label->isHidden() ? 'h' : 'v') + label->text() + QChar(0)
        + QString::number(label->pixmap(Qt::ReturnByValue).cacheKey());
}

QString ArmButton::lookKey(const Look& look) const
{
    QString key = isEnabled() ? QStringLiteral("1") : QStringLiteral("0");
    for (const QLabel* label : look.labels)
        key += labelKey(label);
    return key;
}

void ArmButton::lookMayChange()
{
    if (m_changesDue)
        return;
    m_changesDue = true;
    // The labels as they are before the change (a picture drawn meanwhile,
    // as a grab draws it, does not tell what the screen shows).
    for (Look& look : m_looks) {
        look.before.clear();
        for (const QLabel* label : qAsConst(look.labels))
            look.before.append(labelKey(label));
    }
    QMetaObject::invokeMethod(this, &ArmButton::repaintChanges, Qt::QueuedConnection);
}

void ArmButton::repaintChanges()
{
    m_changesDue = false;
    for (Look& look : m_looks) {
        // A look not drawn yet, or out of sight, paints whole when it shows.
        if (look.key.isEmpty() || !look.page->isVisible())
            continue;
        // Where the label lies, as it repainted itself when in sight.
        QRegion changed;
        for (int i = 0; i < look.labels.size(); ++i) {
            const QLabel* label = look.labels.at(i);
            if (labelKey(label) != look.before.value(i))
                changed += QRect(label->mapTo(look.page, QPoint(0, 0)), label->size());
        }
        if (!changed.isEmpty())
            look.page->update(changed);
    }
}

QPixmap ArmButton::compose(const Look& look, const QPoint& frameAt)
{
    QPixmap picture(look.page->size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    m_composing = true;
    for (QWidget* part : look.parts)
        part->render(&painter, part == look.frame ? frameAt : part->pos(), QRegion(), QWidget::DrawChildren);
    m_composing = false;
    return picture;
}

void ArmButton::loadPictures(Look& look)
{
    for (QLabel* label : qAsConst(look.labels)) {
        auto* picture = qobject_cast<PictureLabel*>(label);
        if (picture && !picture->isLoaded() && (look.parts.contains(picture) || !picture->isHidden()))
            picture->load();
    }
}

void ArmButton::refresh(Look& look)
{
    // A look's pictures are decoded when it first shows or is drawn: the
    // look out of sight at start may not show for a long time.
    loadPictures(look);
    const QString key = lookKey(look);
    if (key == look.key)
        return;
    look.released = compose(look, QPoint(0, 0));
    look.pressed = compose(look, pressShift());
    const QImage released = look.released.toImage();
    const QImage pressed = look.pressed.toImage();
    look.changed = difference(released, pressed);
    look.key = key;
    const QRect around = look.changed.boundingRect();
    look.faceAt = opaque(released, around) && opaque(pressed, around) ? around : QRect();
    // A face shows from the first press (moveFrames): placing it repaints
    // its area, the same pixels, and each new look during the session's
    // start would place it again. One that shows follows the look, not
    // while painting.
    if (!look.face->isHidden() && look.face->geometry() != look.faceAt) {
        const int index = &look == &m_looks[0] ? 0 : 1;
        QMetaObject::invokeMethod(this, [this, index] { placeFace(m_looks[index]); }, Qt::QueuedConnection);
    }
}

void ArmButton::paintLook(Look& look)
{
    refresh(look);
    QPainter painter(look.page);
    painter.drawPixmap(0, 0, look.frame->pos().isNull() ? look.released : look.pressed);
}

void ArmButton::paintFace(Look& look)
{
    // Opaque only for the paint a press or release asks for (moveFrames):
    // an opaque widget hides from Qt what lies beneath it, and the labels
    // below would change on screen only outside the face. Otherwise the
    // page below draws the same pixels.
    if (!look.face->testAttribute(Qt::WA_OpaquePaintEvent))
        return;
    look.face->setAttribute(Qt::WA_OpaquePaintEvent, false);
    refresh(look);
    // The pictures are opaque where the face stands: a copy.
    const QRect at = look.face->geometry();
    QPainter painter(look.face);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(QPoint(0, 0), look.frame->pos().isNull() ? look.released : look.pressed, at);
}

void ArmButton::placeFace(Look& look)
{
    if (look.faceAt.isEmpty()) {
        look.face->hide();
        return;
    }
    look.face->setGeometry(look.faceAt);
    look.face->show();
}

bool ArmButton::eventFilter(QObject* watched, QEvent* event)
{
    QPushButton* button = m_ui->m_btnArm;
    // The button is an invisible touch area (no face, border, text or focus
    // frame): its paints, one on each press and release, are skipped.
    if (watched == button && event->type() == QEvent::Paint)
        return true;
    // A look's pictures are decoded when its page shows, as its widgets'
    // own would be were they not hidden.
    if (event->type() == QEvent::Show) {
        for (Look& look : m_looks) {
            if (watched == look.page)
                loadPictures(look);
        }
    }
    // A look's page paints the look's picture, and the widgets in it stay
    // unpainted, except while the picture is drawn.
    if (watched != button && event->type() == QEvent::Paint && !m_composing) {
        for (Look& look : m_looks) {
            if (watched == look.page)
                paintLook(look);
            else if (watched == look.face)
                paintFace(look);
        }
        return true;
    }
    if (watched != button || m_forwarding || !button->isEnabled())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !button->isDown()) {
            // Shift first, then let the button handle the press; a press it
            // does not take (outside its bevel) puts the looks back.
            btnPress();
            m_forwarding = true;
            QCoreApplication::sendEvent(button, event);
            m_forwarding = false;
            if (!button->isDown())
                btnRelease();
            return true;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && button->isDown())
            btnRelease();
    }
    return QWidget::eventFilter(watched, event);
}

void ArmButton::moveFrames(const QPoint& to)
{
    for (Look& look : m_looks) {
        if (look.frame->pos() == to)
            continue;
        look.frame->move(to);
        // A look not yet drawn does not know its difference.
        if (look.key.isEmpty()) {
            look.page->update();
            continue;
        }
        // The face, opaque for its next paint, repaints alone, all of it,
        // so that a label changed beneath it meanwhile shows; the page
        // repaints only what changed beside it.
        QRegion beside = look.changed;
        if (look.face->isHidden() && !look.faceAt.isEmpty()) {
            // Opaque before it shows: its first paint is the face alone.
            look.face->setAttribute(Qt::WA_OpaquePaintEvent);
            placeFace(look);
        }
        if (!look.face->isHidden()) {
            look.face->setAttribute(Qt::WA_OpaquePaintEvent);
            look.face->update();
            beside -= look.face->geometry();
        }
        if (!beside.isEmpty())
            look.page->update(beside);
    }
}

void ArmButton::btnPress()
{
    moveFrames(pressShift());
}

void ArmButton::btnRelease()
{
    moveFrames(QPoint(0, 0));
}
