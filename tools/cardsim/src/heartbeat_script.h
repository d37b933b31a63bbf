#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cardsim {

// What changes from one heartbeat reply to the next.
struct ReplyContext {
    uint64_t heartbeat = 1;  // number of the heartbeat being answered, from 1, server-wide
    int client = 0;          // number of the client connection, from 1
    std::time_t now = 0;     // local time of the reply
};

// The reply lines the simulated card sends for a heartbeat, read from a
// script file. Every line that is not empty and does not start with '#' is
// one reply line; the reply is a line feed followed by each line and a line
// feed (the screen tool skips the reply's first byte). Lines may hold
// placeholders that are filled at every reply:
//   {counter}                 the heartbeat number (1, 2, 3, ...)
//   {counter:START[:STEP]}    START + (heartbeat - 1) * STEP
//   {time} / {time:FORMAT}    local time, %H:%M:%S or a strftime FORMAT
//   {date}                    local date, %Y-%m-%d
//   {wander:MIN:MAX:STEP}     a value that starts in the middle of the range
//                             and moves by -STEP, 0 or +STEP at each reply,
//                             printed with the decimals given in the numbers
//   {client}                  the client connection's number
//   {{ and }}                 a literal brace
// Bytes are copied unchanged (texts on the wire are GBK).
class HeartbeatScript {
public:
    // Parses a script; null with a message naming the line on error.
    static std::unique_ptr<HeartbeatScript> parse(std::string_view text, std::string* error,
                                                  uint32_t seed = std::random_device{}());
    // The script used when none is given: a counter, the clock and a
    // temperature wandering between 20 and 30.
    static std::string_view defaultText();

    std::string render(const ReplyContext& context);

private:
    struct Counter { int64_t start; int64_t step; };
    struct Clock { std::string format; };
    struct Wander { double min; double max; double step; int decimals; double value; };
    struct Client {};
    using Piece = std::variant<std::string, Counter, Clock, Wander, Client>;
    using Line = std::vector<Piece>;

    explicit HeartbeatScript(uint32_t seed) : random_(seed) {}
    static bool parseLine(std::string_view text, Line& line, std::string& error);
    static bool parsePlaceholder(std::string_view body, Piece& piece, std::string& error);

    std::vector<Line> lines_;
    std::mutex mutex_;  // guards the wandering values and the random engine
    std::mt19937 random_;
};

}  // namespace cardsim
