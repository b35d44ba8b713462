/*
 * A frameless dialog whose text widget holds either a file read from the board or a plain notice.
 * The Up and Down buttons page the text by sending PageUp and PageDown through the window server
 * to the focused text widget. Every change of the scroll bar's value or range re-runs setEnables,
 * which keeps OK disabled until the bottom is reached.
 */
#include "devices/ui/EULAView.h"

#include "app/framework/PageManager.h"
#include "devices/DevicesLog.h"
#include "platform/RegularFile.h"
#include "platform/RootPath.h"
#include "platform/WindowServer.h"
#include "ui_EULAView.h"

#include <QFile>
#include <QScrollBar>

EULAView::EULAView(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::EULAViewClass)
{
    m_ui->setupUi(this);
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        // The buttons take no focus, so the text keeps it and receives the sent page keys.
        button->setFocusPolicy(Qt::NoFocus);
        if (PageManager::instance)
            connect(button, &QPushButton::clicked, PageManager::instance, &PageManager::btnBeep);
    }
    connect(m_ui->m_btnCancel, &QPushButton::clicked, this, &EULAView::reject);
    connect(m_ui->m_btnOK, &QPushButton::clicked, this, &EULAView::accept);
    connect(m_ui->m_btnUp, &QPushButton::clicked, this, &EULAView::pageUp);
    connect(m_ui->m_btnDown, &QPushButton::clicked, this, &EULAView::pageDn);
    const QScrollBar* bar = m_ui->m_txt->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &EULAView::setEnables);
    connect(bar, &QScrollBar::rangeChanged, this, &EULAView::setEnables);
    // Run once so the buttons match the empty text before any scroll signal arrives.
    setEnables();
}

EULAView::~EULAView()
{
    delete m_ui;
}

void EULAView::loadFile(const char* path)
{
    const QString name = path ? QString::fromLocal8Bit(path)
                              : QString::fromLatin1(AgreementPattern).arg(QLatin1String("en"));
    QFile file;
    if (!RegularFile::open(file, RootPath::map(name))) {
        qCWarning(lcDevices, "Failed to open %s", qPrintable(name));
        m_ui->m_txt->clear();
        return;
    }
    // The size is checked before reading, so an oversized file is never loaded; a file of exactly
    // MaxFileBytes is still read.
    if (file.size() > MaxFileBytes) {
        qCWarning(lcDevices, "%s has %lld bytes, more than %lld: not shown", qPrintable(name), file.size(),
                  MaxFileBytes);
        m_ui->m_txt->clear();
        return;
    }
    QByteArray bytes = file.readAll();
    // Anything after a first NUL is dropped; the rest is decoded as Latin-1, one character per
    // byte.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    m_ui->m_txt->setText(QString::fromLatin1(bytes));
}

void EULAView::setPlainText(const QString& text)
{
    m_ui->m_txt->setStyleSheet(QStringLiteral(
        "color: white; background-color: transparent; border: none; padding: 40px 50px 0px 50px; font: 25px;"));
    m_ui->m_txt->setPlainText(text);
}

void EULAView::showEvent(QShowEvent* event)
{
    m_ui->m_txt->setFocus();
    QDialog::showEvent(event);
}

void EULAView::pageDn()
{
    sendKey(Qt::Key_PageDown);
}

void EULAView::pageUp()
{
    sendKey(Qt::Key_PageUp);
}

void EULAView::setEnables()
{
    const QScrollBar* bar = m_ui->m_txt->verticalScrollBar();
    const int value = bar->value();
    // With an empty range (for example 0 to 0, when all text fits) the arrows are hidden, and
    // because the value then equals the maximum, OK is enabled at once.
    const bool scrolls = bar->maximum() > bar->minimum();
    m_ui->m_btnUp->setVisible(scrolls);
    m_ui->m_btnDown->setVisible(scrolls);
    m_ui->m_btnUp->setEnabled(value != bar->minimum());
    m_ui->m_btnDown->setEnabled(value != bar->maximum());
    m_ui->m_btnOK->setEnabled(value == bar->maximum());
}

void EULAView::sendKey(int key)
{
    // A press and then a release, neither marked as auto-repeat; the unicode is 0 because page
    // keys carry no character.
    WindowServer::sendKeyEvent(0, key, Qt::NoModifier, true, false);
    WindowServer::sendKeyEvent(0, key, Qt::NoModifier, false, false);
}
