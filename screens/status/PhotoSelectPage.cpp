#include "screens/status/PhotoSelectPage.h"

#include "app/framework/PageManager.h"
#include "devices/ui/Photo.h"
#include "devices/ui/Photos.h"
#include "platform/LogExcerpt.h"
#include "screens/status/ScreensLog.h"
#include "screens/status/StatusTiming.h"
#include "ui_PhotoSelectPage.h"

namespace {

const char* const GridStyles[] = {
    "QPushButton{border: 2px solid red;}QPushButton:checked{border: 2px solid green;}",
    "QPushButton{border: 2px solid grey;}",
};

} // namespace

PhotoSelectPage::PhotoSelectPage(PageManager* manager, Photos* photos, QWidget* parent)
    : Page(manager, parent, true)
    , m_ui(new Ui::PhotoSelectPageClass)
    , m_photos(photos)
{
    m_ui->setupUi(this);
    for (int i = 1; i <= ButtonCount; ++i)
        m_buttons << m_ui->widget->findChild<QPushButton*>(QStringLiteral("m_btn%1").arg(i));
    connectBeeps();
    connect(m_ui->m_title, &TitleBar::back, this, &PhotoSelectPage::onBack);
    connect(m_photos, &Photos::listChanged, this, &PhotoSelectPage::listChanged);
    setMode(0);
    m_ui->m_title->retranslateBackButton();
    // Until the grid is filled there is nothing to show: no thumbnail (an
    // empty one would read as a picture left out) and no screen to go to.
    for (QPushButton* button : qAsConst(m_buttons))
        button->hide();
    m_ui->m_btnUp->setEnabled(false);
    m_ui->m_btnDown->setEnabled(false);
    connect(m_ui->m_btnUp, &QAbstractButton::clicked, this, &PhotoSelectPage::up);
    connect(m_ui->m_btnDown, &QAbstractButton::clicked, this, &PhotoSelectPage::down);
}

PhotoSelectPage::~PhotoSelectPage() = default;

void PhotoSelectPage::setMode(int mode)
{
    if (mode == m_mode)
        return;
    if (mode != 0 && mode != 1) {
        qCWarning(lcScreens, "PhotoSelectPage: mode %d is not a selection mode, photo selection used", mode);
        mode = 0;
    }
    m_mode = mode;
    setTitle();
    // A new sheet restyles every button of the grid: the form starts with
    // the selection's.
    const QString sheet = QLatin1String(GridStyles[m_mode]);
    if (m_ui->widget->styleSheet() != sheet)
        m_ui->widget->setStyleSheet(sheet);
}

void PhotoSelectPage::setTitle()
{
    m_ui->m_title->setTitle(m_mode == 1 ? tr("Background Select") : tr("Photo Select"));
}

void PhotoSelectPage::retranslate()
{
    setTitle();
    m_ui->m_title->retranslateBackButton();
}

void PhotoSelectPage::showPage()
{
    m_first = 0;
    m_manager->showPage(this);
    fill();
}

void PhotoSelectPage::up()
{
    m_first -= ButtonCount;
    fill();
}

void PhotoSelectPage::down()
{
    m_first += ButtonCount;
    fill();
}

void PhotoSelectPage::listChanged()
{
    m_first = 0;
    if (isVisible())
        fill();
}

void PhotoSelectPage::onBack()
{
    m_manager->pageClosed(this);
}

void PhotoSelectPage::fill()
{
    const QList<Photo*> photos = m_mode == 1 ? m_photos->backgroundChoices() : m_photos->photoList();
    if (photos.isEmpty()) {
        if (m_photos->scansInProgress() == 0) {
            onBack();
            m_manager->showAlert(tr("No photos found"), 0, NoPhotosMessageMs, false);
        } else {
            // Filled again on the library's next change.
            m_ui->m_stkLayout->setCurrentWidget(m_ui->page_2);
        }
        return;
    }
    m_ui->m_stkLayout->setCurrentWidget(m_ui->page);

    const int count = photos.size();
    m_first = qMax(0, qMin(m_first, count - ButtonCount));
    m_ui->m_btnUp->setEnabled(m_first > 0);
    m_ui->m_btnDown->setEnabled(m_first + ButtonCount < count);

    int used = 0;
    for (int i = m_first; i < count && used < ButtonCount; ++i) {
        Photo* photo = photos.at(i);
        if (!photo->isValid()) {
            qCWarning(lcScreens, "Invalid photo in the photo list: %s",
                      LogExcerpt::of(photo->file().filePath()).constData());
            continue;
        }
        QPushButton* button = m_buttons.at(used++);
        // The checked state is set before the button is connected again, so
        // filling the grid never changes a picture.
        disconnect(button, &QAbstractButton::toggled, nullptr, nullptr);
        button->setChecked(photo->isEnabled());
        button->setIcon(QIcon(photo->thumbnail()));
        button->show();
        // The picture is the connection's context: a picture that leaves the
        // library takes its connection with it.
        if (m_mode == 1)
            connect(button, &QAbstractButton::toggled, photo, &Photo::setBackground);
        else
            connect(button, &QAbstractButton::toggled, photo, &Photo::setEnabled);
    }
    for (; used < ButtonCount; ++used) {
        disconnect(m_buttons.at(used), &QAbstractButton::toggled, nullptr, nullptr);
        m_buttons.at(used)->hide();
    }
}

void PhotoSelectPage::hideEvent(QHideEvent* event)
{
    if (m_mode == 1)
        m_manager->saveBackground();
    Page::hideEvent(event);
}
