#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace flashcard {

// The flasher's update log ("log/update.log" beside the program). The
// transport dumps every request there, titled "IN DATA: ", in records that
// start with the writing thread's id.
class UpdateLog {
public:
    explicit UpdateLog(std::string path) : path_(std::move(path)) {}
    // Remembers where the log ends now; later reads look only past it.
    void mark();
    // The command code of the last request this thread sent since the mark,
    // or nullopt when the log does not show one.
    std::optional<uint8_t> lastRequestCode(uint32_t threadId) const;

private:
    std::string path_;
    uint64_t mark_ = 0;
};

// From one record's text: "0x<tid> <date> <time> [IN DATA: ] [INFO] 04 00 ..."
// the command code of the frame inside (byte 19), when the record is a
// request dump of that thread.
std::optional<uint8_t> requestCodeOf(const std::string& line, uint32_t threadId);

}  // namespace flashcard
