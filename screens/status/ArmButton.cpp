#include "screens/status/ArmButton.h"

#include "app/framework/Style.h"

#include "ui_ArmButton.h"

#include <QMouseEvent>
#include <QStyle>

ArmButton::ArmButton(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::ArmButtonClass)
{
    m_ui->setupUi(this);
    // The invisible push button lies over the pictures and takes the touches.
    m_ui->m_btnArm->raise();
    m_ui->m_btnArm->installEventFilter(this);
    // The pictures carry their own disabled look.
    for (QLabel* picture : {m_ui->m_imgArm, m_ui->m_imgUnlock, m_ui->m_imgDisarm, m_ui->m_imgLock})
        picture->setProperty(Style::KeepsColours, true);

    connect(m_ui->m_btnArm, &QPushButton::pressed, this, &ArmButton::btnPress);
    connect(m_ui->m_btnArm, &QPushButton::pressed, this, &ArmButton::pressed);
    connect(m_ui->m_btnArm, &QPushButton::released, this, &ArmButton::btnRelease);
    connect(m_ui->m_btnArm, &QPushButton::clicked, this, &ArmButton::clicked);
    connect(m_ui->m_btnArm, &QPushButton::toggled, this, &ArmButton::toggled);
}

ArmButton::~ArmButton() = default;

void ArmButton::setArmed(bool armed)
{
    m_ui->m_state->setCurrentIndex(armed ? 1 : 0);
}

void ArmButton::setPartition(const QString& name)
{
    m_ui->m_lblArmPart->ensurePolished();
    const QFontMetrics metrics = m_ui->m_lblArmPart->fontMetrics();
    m_ui->m_lblArmPart->setText(
        metrics.elidedText(name, Qt::ElideRight, m_ui->m_lblArmPart->width()));
    m_ui->m_lblDisarmPart->setText(
        metrics.elidedText(name, Qt::ElideRight, m_ui->m_lblDisarmPart->width()));
}

void ArmButton::setStatus(const QString& text)
{
    m_ui->m_lblArmStatus->setText(text);
    m_ui->m_lblDisarmStatus->setText(text);
}

void ArmButton::actionText(const QString& text)
{
    m_ui->m_lblArmAction->setText(text);
    m_ui->m_lblDisarmAction->setText(text);
}

void ArmButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        m_ui->m_imgArm->setPixmap(QPixmap(isEnabled() ? QStringLiteral(":/images/MainPage-ArmBtn.png")
                                                      : QStringLiteral(":/images/MainPage-ArmBtn-NotReady.png")));
    QWidget::changeEvent(event);
}

bool ArmButton::eventFilter(QObject* watched, QEvent* event)
{
    QPushButton* button = m_ui->m_btnArm;
    // The button is an invisible touch area (no face, border, text or focus
    // frame): its paints, one on each press and release, are skipped.
    if (watched == button && event->type() == QEvent::Paint)
        return true;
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

void ArmButton::btnPress()
{
    const QPoint shift(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical));
    m_ui->m_frmArm->move(shift);
    m_ui->m_frmDisarm->move(shift);
}

void ArmButton::btnRelease()
{
    m_ui->m_frmArm->move(0, 0);
    m_ui->m_frmDisarm->move(0, 0);
}
