#pragma once

#include <QString>
#include <QtGlobal>

// The keypad shows nothing on a console: every diagnostic message of the
// program and of Qt is dropped once this handler is installed, whatever the
// environment, and debug lines are turned off so that the code skips
// formatting them. QT_LOGGING_RULES overrides that filter and turns
// categories on again, but what they print is dropped all the same: nothing
// turns the keypad's messages on. They are seen where the same code runs
// without this handler: in the tests, the panel simulator and the factory
// tool.
void discardMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
void installMessageHandler();
