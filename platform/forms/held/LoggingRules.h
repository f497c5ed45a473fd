#pragma once

#include <QtGlobal>

// The program learns why Qt failed from Qt's warnings, which the user's logging rules may switch off
// (QT_LOGGING_RULES="*=false"): every category's warnings and criticals are kept on for the program,
// and what the user's rules said of them decides only what reaches standard error.
void KeepEveryWarningOn();

// Whether the user's rules leave out messages of Type in Category (null for Qt's default category).
bool UserLeftOut(QtMsgType Type, const char* Category);
