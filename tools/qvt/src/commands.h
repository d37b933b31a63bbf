// The commands of qvt, each on a connected handle. Each returns the exit
// status (0, 1 failure, 2 usage) and prints its results and errors.
#pragma once

#include <string>

#include "tools/qvt/src/options.h"
#include "platform/terminal_text.h"
#include "qvtapi.h"

namespace qvt {

struct Context {
    QVT_HANDLE handle;
    const CommandLine& line;
    const platform::TerminalText& terminal;  // how texts reach the user
};

int commandInfo(Context& c);
int commandTags(Context& c);
int commandAttr(Context& c);
int commandRead(Context& c);
int commandHistory(Context& c);
int commandSummary(Context& c);
int commandWrite(Context& c);
int commandSoeRead(Context& c);
int commandSoeWrite(Context& c);
int commandRpc(Context& c);
// Need no server.
int commandRegister(const CommandLine& line);
int commandUnregister(const CommandLine& line);

// Prints "qvt: WHAT: CODE MESSAGE" on standard error.
void reportError(const Context& c, const std::string& what, int32_t code);
// Prints "qvt: MESSAGE" and the pointer to --help on standard error.
void reportUsage(const std::string& message);

}  // namespace qvt
