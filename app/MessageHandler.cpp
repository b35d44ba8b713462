#include "app/MessageHandler.h"

#include <QLoggingCategory>

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

void installMessageHandler()
{
    qInstallMessageHandler(discardMessage);
    // Debug lines would be formatted only to be dropped: off, so that the
    // code skips them and what it builds for them (a packet's hex dump).
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}
