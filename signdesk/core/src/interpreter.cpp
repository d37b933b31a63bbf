/*
 * Runs text lines as commands. A line is cut at its first zero byte, its first word is looked up
 * without regard to case, the rest is split into word buffers, and the handler found is called
 * with them. The buffers and the result belong to the interpreter and are reused for each line, so
 * a handler's words last only until the next line. A block is split in place and fed through the
 * same path.
 */
#include "signdesk/interpreter.h"

#include <algorithm>
#include <cstring>

#include "signdesk/text_metrics.h"

namespace signdesk {
namespace {

char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares a table name (at most 49 characters, folded to capitals) with the
// command word already in capitals.
bool nameMatches(std::string_view tableName, std::string_view commandWord) {
    tableName = tableName.substr(0, 49);
    if (tableName.size() != commandWord.size()) return false;
    for (size_t i = 0; i < tableName.size(); ++i)
        if (toUpper(tableName[i]) != commandWord[i]) return false;
    return true;
}

template <size_t N>
void setField(char (&field)[N], const char* text) {
    copyText(field, text);
}

}  // namespace

CommandInterpreter::CommandInterpreter(ScreenModel& model, std::FILE* errorOutput)
    : model_(model), errorOutput_(errorOutput) {
    installCommandTable();
}

void CommandInterpreter::installCommandTable() {
    table_ = {};
    setField(table_[0].name, "LED");
    setField(table_[0].alias, "led");
    table_[0].handler = &ledHandler;
    setField(table_[0].help, "  LED/led:  led function ");
    setField(table_[2].name, "INSMOD");
    setField(table_[2].alias, "insmod");
    table_[2].handler = &moduleHandler;
    setField(table_[2].help, "  INSMOD/insmod:  insmod function ");
}

// Only blanks separate words, and a run of them counts as one, so no empty word arises between two
// others.
int CommandInterpreter::splitWords(std::string_view rest) {
    int count = 0;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        if (i >= rest.size()) break;
        size_t end = i;
        while (end < rest.size() && rest[end] != ' ') ++end;
        if (count == kMaxWords) {
            result_.cut = true;  // words beyond the 18 buffers are dropped
            break;
        }
        const std::string_view word = rest.substr(i, end - i);
        // A word longer than its buffer is shortened and still counted, with the loss noted in the
        // result.
        if (copyText(words_[count], word) < word.size()) result_.cut = true;
        ++count;
        i = end;
    }
    for (int k = count; k < kMaxWords; ++k) words_[k][0] = '\0';  // missing words read as empty
    return count;
}

LineResult CommandInterpreter::interpretLine(int callerTag, std::string_view line) {
    if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    // The reset has to come before the splitting and the handler, since both add to this result.
    result_ = LineResult{};

    // Without a blank, find gives npos and the minimum makes the whole line the command word.
    const size_t wordEnd = std::min(line.find(' '), line.size());
    // The command word in capitals; a word longer than any name cannot match.
    char command[64];
    const size_t commandLength = std::min(wordEnd, sizeof command);
    for (size_t i = 0; i < commandLength; ++i) command[i] = toUpper(line[i]);
    const std::string_view commandWord(command, wordEnd <= sizeof command ? commandLength : 0);
    const bool tooLong = wordEnd > sizeof command;

    const CommandEntry* match = nullptr;
    if (!tooLong) {
        for (const CommandEntry& entry : table_) {
            if (nameMatches(entry.name, commandWord) || nameMatches(entry.alias, commandWord)) {
                match = &entry;
                break;
            }
        }
    }
    // Table rows that were not filled have empty names. An empty command word, as in a line that
    // starts with a blank, therefore matches one of them, and the missing handler turns it into an
    // unknown command.
    if (match == nullptr || match->handler == nullptr) {
        if (errorOutput_ != nullptr) {
            std::fputs(kUnknownCommandText, errorOutput_);
            std::fflush(errorOutput_);
        }
        result_.outcome = Outcome::UnknownCommand;
        return result_;
    }

    // The command word is left out, so the handler finds its subcommand at word 0.
    const int wordCount = splitWords(line.substr(wordEnd));
    match->handler(*this, callerTag, wordCount, words_, 0);
    return result_;
}

// A line runs once its newline is found, so text after the last newline is not interpreted. The
// block's bytes are changed: line ends become zero bytes.
void CommandInterpreter::interpretBlock(std::span<char> block) {
    const auto nul = std::find(block.begin(), block.end(), '\0');
    const size_t size = static_cast<size_t>(nul - block.begin());
    // The first byte is taken as a separator: the first line starts after it.
    size_t start = 1;
    for (size_t i = 1; i < size; ++i) {
        if (block[i] != '\n') continue;
        block[i] = '\0';
        size_t end = i;
        // Requiring end > start keeps an empty line from reaching back into the line before it.
        if (end > start && block[end - 1] == '\r') block[--end] = '\0';
        const std::string_view lineText(block.data() + start, end - start);
        if (lineText.size() >= 5) interpretLine(0, lineText);
        start = i + 1;
    }
}

}  // namespace signdesk
