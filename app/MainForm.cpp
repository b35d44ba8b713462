/*
 * Builds the main window's widget tree on a given page widget and sets its texts. setupUi places
 * every widget at a fixed pixel position on an 800 by 480 page, bottom to top: the background
 * label, a stacked page area, the side menu and two hidden black covers. The side menu's indicator
 * slot is a stack of button holders that ends in an empty page. Menu pictures come from the
 * helpers here, which find resource images from a common name stem. setupUi calls retranslateUi
 * only after every button pointer is set, then connects slots by object name.
 */
#include "app/MainForm.h"

#include "app/framework/IconFiles.h"
#include "app/framework/ImageButton.h"
#include "app/framework/Style.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// A menu button's pictures: released, pressed and disabled, read when
// first drawn; every set is built once and shared.
QIcon menuImages(const QString& icon, const QString& down)
{
    // Maps a stem to its resource path, so Sidebar_Alarm becomes :/images/Sidebar_Alarm.png.
    const auto file = [](const QString& name) { return QStringLiteral(":/images/%1.png").arg(name); };
    // The pressed picture goes in the On state. The disabled picture appends _disabled to the
    // released stem, for example Sidebar_Alarm_disabled, and never to the pressed one.
    return IconFiles::icon({{file(icon), QIcon::Normal, QIcon::Off},
                            {file(down), QIcon::Normal, QIcon::On},
                            {file(icon + QLatin1String("_disabled")), QIcon::Disabled, QIcon::Off}});
}

QIcon menuImages(const QString& icon)
{
    // The default pressed stem appends -down, so Sidebar_Settings pairs with
    // Sidebar_Settings-down.
    return menuImages(icon, icon + QLatin1String("-down"));
}

// The banner's pictures: released, and the information plate it shows
// where it cannot be pressed.
QIcon bannerImages()
{
    return IconFiles::icon({{QStringLiteral(":/images/Osprey_BannerMsg.png"), QIcon::Normal, QIcon::Off},
                            {QStringLiteral(":/images/Osprey_BannerMsg_disabled.png"), QIcon::Disabled, QIcon::Off}});
}

// The new button is a child of parent and is deleted with it; one icon set may be given to several
// buttons.
ImageButton* menuButton(const char* name, QWidget* parent, const QRect& geometry, const QIcon& images,
                        const QSize& iconSize)
{
    auto* button = new ImageButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setIcon(images);
    button->setIconSize(iconSize);
    return button;
}

} // namespace

void MainForm::setupUi(QWidget* mainPage)
{
    mainPage->setObjectName(QStringLiteral("mainPage"));
    // The menu starts at x 688 and is 112 wide, so 688 + 112 fills the 800-pixel width.
    mainPage->resize(800, 480);
    QPalette colours = mainPage->palette();
    // Active and inactive groups get the same colours, so the page looks alike with or without
    // focus; the disabled group is black for both roles.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, Qt::white);
        colours.setColor(group, QPalette::Window, Qt::black);
    }
    colours.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
    colours.setColor(QPalette::Disabled, QPalette::Window, Qt::black);
    mainPage->setPalette(colours);

    // Bottom to top: background, page area, side menu.
    lblBG = new QLabel(mainPage);
    lblBG->setObjectName(QStringLiteral("m_lblBG"));
    lblBG->setGeometry(0, 0, 800, 480);
    // Centred, so a picture smaller than 800 by 480 sits in the middle with the black window
    // showing around it.
    lblBG->setAlignment(Qt::AlignCenter);

    stkFAP = new QStackedWidget(mainPage);
    stkFAP->setObjectName(QStringLiteral("m_stkFAP"));
    // The page area is 470 high while the inner stack it holds is 480, so the inner stack's bottom
    // 10 pixels are clipped.
    stkFAP->setGeometry(0, 0, 688, 470);
    // Created without a parent; addWidget on the stack takes ownership.
    pagePages = new QWidget();
    pagePages->setObjectName(QStringLiteral("m_pagePages"));
    stkFAP->addWidget(pagePages);
    pages = new QStackedWidget(pagePages);
    pages->setObjectName(QStringLiteral("m_pages"));
    pages->setGeometry(0, 0, 688, 480);

    frmMenu = new QWidget(mainPage);
    frmMenu->setObjectName(QStringLiteral("m_frmMenu"));
    frmMenu->setGeometry(688, 0, 112, 480);
    // The ID selector styles only this frame, not its child labels and buttons. An alpha of 153 of
    // 255 darkens whatever lies behind by about 60 percent.
    frmMenu->setStyleSheet(QStringLiteral("#m_frmMenu {\n\tbackground-color: rgba(0,0,0,153)\n}"));

    lblLogo = new QLabel(frmMenu);
    lblLogo->setObjectName(QStringLiteral("label"));
    lblLogo->setGeometry(20, 18, 77, 16);
    lblLogo->setPixmap(QPixmap(QStringLiteral(":/images/Varden-logo.png")));

    // Each side-menu label is a child of frmMenu with word wrap on, so a long text breaks within
    // its own width.
    auto label = [this](const char* name, const QRect& geometry, const char* css, Qt::Alignment align) {
        auto* l = new QLabel(frmMenu);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setStyleSheet(QLatin1String(css));
        l->setAlignment(align);
        l->setWordWrap(true);
        return l;
    };
    lblTime = label("m_lblTime", QRect(0, 40, 112, 38), "font: 30px;", Qt::AlignHCenter | Qt::AlignTop);
    lblDate = label("m_lblDate", QRect(0, 80, 112, 25), "font: 15px;", Qt::AlignHCenter | Qt::AlignTop);
    lblTempOut = label("m_lblTempOut", QRect(0, 90, 41, 20), "font: 15px;", Qt::AlignLeft | Qt::AlignTop);
    lblTempIn = label("m_lblTempIn", QRect(64, 90, 41, 20), "font: 15px;", Qt::AlignLeft | Qt::AlignTop);

    stkBtns = new QStackedWidget(frmMenu);
    stkBtns->setObjectName(QStringLiteral("m_stkBtns"));
    // A single 101 by 78 slot below the date, which shows one indicator at a time.
    stkBtns->setGeometry(6, 120, 101, 78);
    stkBtns->setFocusPolicy(Qt::StrongFocus);
    // Each indicator button fills its holder, and the stack sizes the holder to the slot.
    const QRect indicator(0, 0, 101, 78);
    const QSize menuIcon(57, 72);
    // The trouble button's pressed picture is named differently; the
    // banner has no pressed picture of its own.
    struct IndicatorPage
    {
        const char* page;
        const char* button;
        QIcon images;
        // Points at the form field that receives the new button, so one loop fills btnTrouble,
        // btnAlarm and btnBanner in turn.
        ImageButton** member;
    };
    // The order sets the stack indices: trouble 0, alarm 1, banner 2, with the empty page added
    // after them as 3.
    const IndicatorPage indicatorPages[] = {
        {"m_pageTrouble", "m_btnTrouble",
         menuImages(QStringLiteral("Sidebar_Trouble"), QStringLiteral("Sidebar_trouble-down")), &btnTrouble},
        {"m_pageAlarm", "m_btnAlarm", menuImages(QStringLiteral("Sidebar_Alarm")), &btnAlarm},
        {"m_pageBanner", "m_btnBanner", bannerImages(), &btnBanner},
    };
    for (const IndicatorPage& page : indicatorPages) {
        // Parentless; the stack takes ownership when it is added.
        auto* holder = new QWidget();
        holder->setObjectName(QLatin1String(page.page));
        *page.member = menuButton(page.button, holder, indicator, page.images, menuIcon);
        // Where it cannot be opened it still tells what stands: it shows so.
        (*page.member)->setProperty(Style::ShowsInformation, true);
        stkBtns->addWidget(holder);
    }
    btnBanner->parentWidget()->setFocusPolicy(Qt::NoFocus);
    QFont bannerFont = btnBanner->font();
    // The banner text uses the shared default pixel size instead of the button's inherited font
    // size.
    bannerFont.setPixelSize(Style::DefaultFontPx);
    btnBanner->setFont(bannerFont);
    // The indicator shows nothing until the first trouble check.
    stkBtns->setCurrentIndex(stkBtns->addWidget(new QWidget(stkBtns)));

    // The outputs and partitions buttons share a place and their pictures.
    const QIcon outputs = menuImages(QStringLiteral("Sidebar_Outputs"));
    // Buttons are 78 high with 10-pixel gaps: 120 + 78 + 10 gives y 208, then steps of 88 give 296
    // and 384.
    btnOutputs = menuButton("m_btnOutputs", frmMenu, QRect(6, 208, 101, 78), outputs, menuIcon);
    btnOutputs->setStyleSheet(QString());
    // Created after btnOutputs at the same place, so it lies on top while both are visible.
    btnPartitions = menuButton("m_btnPartitions", frmMenu, QRect(6, 208, 101, 78), outputs, menuIcon);
    btnPartitions->setStyleSheet(QString());
    const QIcon options = menuImages(QStringLiteral("Sidebar_Settings"));
    btnOptions = menuButton("m_btnOptions", frmMenu, QRect(6, 296, 101, 78), options, menuIcon);
    const QIcon emergency = menuImages(QStringLiteral("Sidebar_Emergency"));
    // Emergency gets a larger 72 by 76 icon than the others' 57 by 72.
    btnFAP = menuButton("m_btnFAP", frmMenu, QRect(6, 384, 101, 78), emergency, QSize(72, 76));

    // Hidden until the panel blanks the keypad or the bus saves power.
    for (QPushButton** cover : {&blankCover, &powerSaveCover}) {
        *cover = new QPushButton(mainPage);
        (*cover)->setGeometry(mainPage->rect());
        (*cover)->setStyleSheet(QStringLiteral("background-color: black; border: 0px;"));
        (*cover)->hide();
    }

    // Must run after every button exists, because retranslateUi uses them all.
    retranslateUi(mainPage);
    // Connects children's signals to mainPage slots named on_objectName_signal, matched against
    // the object names set above.
    QMetaObject::connectSlotsByName(mainPage);
}

// Sets only texts, so it can run again on each language change without rebuilding widgets; every
// pointer it uses is null until setupUi runs.
void MainForm::retranslateUi(QWidget* mainPage)
{
    // The texts keep the main page's translation context.
    mainPage->setWindowTitle(QCoreApplication::translate("MainPage", "Security"));
    // Placeholders shown until the clock first updates.
    lblTime->setText(QCoreApplication::translate("MainPage", "--/--"));
    btnFAP->setText(QCoreApplication::translate("MainPage", "Emergency"));
    btnOutputs->setText(QCoreApplication::translate("MainPage", "Outputs"));
    btnOptions->setText(QCoreApplication::translate("MainPage", "Options"));
    lblDate->setText(QCoreApplication::translate("MainPage", "----"));
    btnTrouble->setText(QCoreApplication::translate("MainPage", "Troubles"));
    btnAlarm->setText(QCoreApplication::translate("MainPage", "Alarms"));
    btnBanner->setText(QCoreApplication::translate("MainPage", "Banner"));
    // The temperatures start empty, with no placeholder.
    lblTempOut->setText(QString());
    lblTempIn->setText(QString());
    btnPartitions->setText(QCoreApplication::translate("MainPage", "Partitions"));
}
