#pragma once

#include <QString>
#include <QtGlobal>

// The keypad shows nothing on a console: every diagnostic message of the
// program and of Qt is dropped once this handler is installed, and debug
// lines are turned off (QT_LOGGING_RULES may turn them on again).
void discardMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
void installMessageHandler();
