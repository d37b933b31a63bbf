// flashcard: downloads a firmware image to an LED controller card.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "tools/flashcard/src/arguments.h"
#include "tools/flashcard/src/run.h"

// Turns the command line into one download and its exit status. The locale is set first because
// the library's messages are later converted to the terminal's encoding. Version is looked at
// before help, and the terminal test is on standard error, where the bar is drawn.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    flashcard::Arguments arguments;
    std::string error;
    if (!flashcard::parseArguments(argc, argv, arguments, error)) return platform::reportUsageError("flashcard", error);
    if (arguments.version) {
        platform::printVersion("flashcard");
        return flashcard::kExitOk;
    }
    if (arguments.help) {
        std::fputs(flashcard::usageText(), stdout);
        return flashcard::kExitOk;
    }
    return flashcard::run(arguments, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
}
