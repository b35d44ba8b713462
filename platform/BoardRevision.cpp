#include "platform/BoardRevision.h"

#include "platform/RootPath.h"

#include <QByteArray>
#include <QFile>
#include <QtDebug>

namespace {
const char RevisionFile[] = "/sys/board_revision/heron_revision";
}

int boardRevision()
{
    QFile file(RootPath::map(QLatin1String(RevisionFile)));
    if (!file.exists()) {
        qDebug("No revision file found, assuming rev 1");
        return 1;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Unable to read the board revision file");
        return 1;
    }
    // sysfs ends the value with a line feed; anything else that is not a
    // plain decimal number counts as no revision.
    bool ok = false;
    int revision = file.readLine().trimmed().toInt(&ok, 10);
    if (!ok)
        revision = 0;
    if (revision < 1) {
        qWarning("Revision %d is invalid", revision);
        revision = 1;
    }
    return revision;
}
