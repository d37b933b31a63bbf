#pragma once
// The command language that builds and updates the screen model: `led`
// lines (texts, shapes, tables, live values) and `insmod` lines (data
// elements). One interpreter serves the saved layout replayed at start-up
// and the reply blocks of the controller card.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "signdesk/model.h"

namespace signdesk {

inline constexpr int kMaxWords = 18;       // argument words after the command word
inline constexpr int kWordBytes = 512;     // each word at most 511 characters
inline constexpr int kCommandEntries = 5;
inline constexpr int kMaxDtmValue = 49;    // a `dtm` value must be shorter than 50
inline constexpr const char* kUnknownCommandText = "Error command! Help with 'H/h'\n";

// Reads a numeric argument: "0x"/"0X" starts a hexadecimal number, anything
// else is decimal; every character counts as a digit ('0'-'9' their value,
// 'A'-'F'/'a'-'f' 10-15, anything else 0), wrapping at 32 bits. So "-5" is 5,
// "1.5" is 105, "12a" is 130, "" is 0.
uint32_t parseNumber(std::string_view word);

class CommandInterpreter;

// A command handler: (interpreter, caller tag, word count, words, 0); always returns 0.
using CommandHandler = int (*)(CommandInterpreter& interpreter, int callerTag, int wordCount,
                               const char (*words)[kWordBytes], int reserved);

struct CommandEntry {
    char name[20] = {};   // in capitals
    char alias[12] = {};  // in small letters
    CommandHandler handler = nullptr;
    char help[80] = {};
};

// What one line did; for diagnostics only (the language itself never answers).
enum class Outcome {
    Applied,         // the model changed (or a no-op command such as `clearall` ran)
    NoEffect,        // a known command that does nothing here (unknown subcommand, `s`, `dtm` without `data`, no match)
    Refused,         // a limit of the model's tables: nothing changed
    UnknownCommand,  // no command table entry matched; the error text was written
};

struct LineResult {
    Outcome outcome = Outcome::NoEffect;
    const char* reason = "";  // static text naming the limit for Refused
    bool cut = false;         // words beyond 18, or over-long words or texts, were cut
};

class CommandInterpreter {
public:
    // Installs the command table. Unknown-command errors go to `errorOutput`
    // (standard output by default; null silences them).
    explicit CommandInterpreter(ScreenModel& model, std::FILE* errorOutput = stdout);

    // Interpret one command line (the caller tag plays no part). The line
    // ends at its end or at its first NUL.
    LineResult interpretLine(int callerTag, std::string_view line);

    // Interpret a reply block of the controller card, changed in place: the
    // first byte counts as a separator, every line feed ends a line (a
    // carriage return before it is dropped), lines of fewer than 5
    // characters and text after the last line feed are ignored. The block
    // ends at its first NUL.
    void interpretBlock(std::span<char> block);

    // Where unknown-command errors go from now on (null silences them);
    // returns where they went before.
    std::FILE* setErrorOutput(std::FILE* errorOutput) {
        std::FILE* previous = errorOutput_;
        errorOutput_ = errorOutput;
        return previous;
    }

    const std::array<CommandEntry, kCommandEntries>& commandTable() const { return table_; }
    ScreenModel& model() { return model_; }

    // Used by the handlers.
    void noteResult(Outcome outcome, const char* reason = "") {
        result_.outcome = outcome;
        result_.reason = reason;
    }
    void noteCut() { result_.cut = true; }

private:
    void installCommandTable();
    int splitWords(std::string_view rest);

    ScreenModel& model_;
    std::FILE* errorOutput_;
    std::array<CommandEntry, kCommandEntries> table_{};
    // Word buffers shared by all calls.
    char words_[kMaxWords][kWordBytes] = {};
    LineResult result_;
};

// The two installed handlers.
int ledHandler(CommandInterpreter& interpreter, int callerTag, int wordCount, const char (*words)[kWordBytes],
               int reserved);
int moduleHandler(CommandInterpreter& interpreter, int callerTag, int wordCount, const char (*words)[kWordBytes],
                  int reserved);

}  // namespace signdesk
