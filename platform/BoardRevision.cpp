#include "platform/BoardRevision.h"

#include "platform/RegularFile.h"
#include "platform/RootPath.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace {
const char RevisionFile[] = "/sys/board_revision/heron_revision";
// A revision number and its line feed, with room to spare.
const qint64 MaxLineBytes = 32;
}

int boardRevision()
{
    const QString path = RootPath::map(QLatin1String(RevisionFile));
    if (!QFileInfo::exists(path) && !RegularFile::isOther(path)) {
        qDebug("No revision file found, assuming rev 1");
        return 1;
    }
    QFile file;
    if (!RegularFile::open(file, path)) {
        qWarning("Unable to read the board revision file %s", qPrintable(path));
        return 1;
    }
    // sysfs ends the value with a line feed; anything else that is not a
    // plain decimal number counts as no revision. Only a short line is read:
    // a huge file under the name would be read whole.
    bool ok = false;
    int revision = file.readLine(MaxLineBytes).trimmed().toInt(&ok, 10);
    if (!ok)
        revision = 0;
    if (revision < 1) {
        qWarning("Revision %d is invalid", revision);
        revision = 1;
    }
    return revision;
}
