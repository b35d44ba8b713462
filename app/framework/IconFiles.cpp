/*
 * Wraps a list of picture files in a QIcon whose engine fills an inner QIcon from them on first
 * use; every draw, measure and copy then goes through that inner icon.
 */
#include "app/framework/IconFiles.h"

IconFiles::IconFiles(const QVector<File>& files)
    : m_files(files)
{
}

QIcon IconFiles::icon(const QVector<File>& files)
{
    return QIcon(new IconFiles(files));
}

const QIcon& IconFiles::loaded() const
{
    // While the inner icon is still null the files are added to it, so later calls reuse what the
    // first call read.
    if (m_icon.isNull()) {
        for (const File& file : m_files)
            m_icon.addFile(file.name, QSize(), file.mode, file.state);
    }
    return m_icon;
}

QPixmap IconFiles::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().pixmap(size, mode, state);
}

void IconFiles::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize IconFiles::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().actualSize(size, mode, state);
}

QList<QSize> IconFiles::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return loaded().availableSizes(mode, state);
}

QIconEngine* IconFiles::clone() const
{
    // The copy takes the inner icon as it stands, so an icon already read is not read again.
    auto* copy = new IconFiles(m_files);
    copy->m_icon = m_icon;
    return copy;
}

QString IconFiles::key() const
{
    return QStringLiteral("IconFiles");
}
