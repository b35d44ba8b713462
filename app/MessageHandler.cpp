#include "app/MessageHandler.h"

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

void installMessageHandler()
{
    qInstallMessageHandler(discardMessage);
}
