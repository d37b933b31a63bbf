/*
 * Turns a script text into lines of literal and placeholder pieces once, and fills those pieces in
 * again for every reply. parse() cuts the text into lines, parseLine() splits a line into pieces
 * and parsePlaceholder() checks the inside of a pair of braces, so a bad script is refused as a
 * whole before render() can see it. The wandering values and the random engine are the state that
 * changes from reply to reply, and render() holds the mutex while it uses them.
 */
#include "tools/cardsim/src/heartbeat_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace cardsim {

namespace {

// Returns at least one part, so parts[0] may be read without a check: an empty text gives one
// empty part, and "5:" gives "5" and an empty one. The parts are views into the caller's text and
// must not outlive it.
std::vector<std::string_view> splitColons(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return parts;
        start = colon + 1;
    }
}

// The whole text has to be used up, so "12x" fails, as does a number too large for 64 bits.
// from_chars takes a minus sign but neither a plus sign nor leading spaces.
bool parseInteger(std::string_view text, int64_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseDecimal(std::string_view text, double& value, int& decimals) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                           std::chars_format::fixed);
    // from_chars also reads "inf" and "nan", which would break the range checks and the clamping,
    // hence the test for a finite value.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    const size_t point = text.find('.');
    // Counts the characters behind the point: "20.0" gives 1, "0.25" gives 2 and "5" gives 0.
    decimals = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return true;
}

}  // namespace

std::string_view HeartbeatScript::defaultText() {
    return "# Default heartbeat reply of cardsim\n"
           "led dtm data 1 {counter}\n"
           "led dtm data 2 {time}\n"
           "led dtm data 3 {wander:20.0:30.0:0.5}\n";
}

std::unique_ptr<HeartbeatScript> HeartbeatScript::parse(std::string_view text, std::string* error, uint32_t seed) {
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<HeartbeatScript> script(new HeartbeatScript(seed));
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed ends at the end of the text; start then lands past it
        // and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Skipped lines are counted too, so that the number in a message matches the one an editor
        // shows.
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.empty() || raw.front() == '#') continue;
        Line line;
        std::string message;
        if (!parseLine(raw, line, message)) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + message;
            return nullptr;
        }
        script->lines_.push_back(std::move(line));
    }
    return script;
}

// Collects plain characters in literal and flushes them before each placeholder: "a{counter}{{b"
// becomes "a", a Counter and "{b". On failure the line may be partly filled, and parse() drops it.
bool HeartbeatScript::parseLine(std::string_view text, Line& line, std::string& error) {
    std::string literal;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}' ) {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                literal += '}';
                ++i;
                continue;
            }
            error = "a lone '}' (write }} for a brace)";
            return false;
        }
        if (c != '{') {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            literal += '{';
            ++i;
            continue;
        }
        // The first closing brace ends the placeholder, so a format cannot contain one:
        // "{time:%H}}" fails on its second brace.
        const size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) {
            error = "placeholder without its closing '}'";
            return false;
        }
        Piece piece;
        if (!parsePlaceholder(text.substr(i + 1, close - i - 1), piece, error)) return false;
        if (!literal.empty()) line.emplace_back(std::move(literal));
        // A moved-from string has no specified content, so it is emptied before it collects again.
        literal.clear();
        line.push_back(std::move(piece));
        i = close;
    }
    if (!literal.empty()) line.emplace_back(std::move(literal));
    return true;
}

bool HeartbeatScript::parsePlaceholder(std::string_view body, Piece& piece, std::string& error) {
    const size_t colon = body.find(':');
    // Without a colon the position is npos, and substr then returns the whole body.
    const std::string_view name = body.substr(0, colon);
    const std::string_view arguments = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    const bool hasArguments = colon != std::string_view::npos;
    if (name == "counter") {
        // With these defaults the counter equals the heartbeat number. {counter:10:5} gives 10 + 2
        // * 5 = 20 at heartbeat 3, and {counter:10} keeps the step of 1.
        Counter counter{1, 1};
        if (hasArguments) {
            const auto parts = splitColons(arguments);
            if (parts.size() > 2 || !parseInteger(parts[0], counter.start) ||
                (parts.size() == 2 && !parseInteger(parts[1], counter.step))) {
                error = "{counter:START[:STEP]} takes whole numbers";
                return false;
            }
        }
        piece = counter;
        return true;
    }
    if (name == "time" || name == "date") {
        std::string format = name == "time" ? "%H:%M:%S" : "%Y-%m-%d";
        if (hasArguments) {
            if (arguments.empty()) {
                error = "{" + std::string(name) + ":} needs a format";
                return false;
            }
            // The arguments are not split here, so the colons in a format such as "%H:%M" survive.
            format = std::string(arguments);
        }
        piece = Clock{std::move(format)};
        return true;
    }
    if (name == "wander") {
        const auto parts = splitColons(arguments);
        Wander wander{};
        int decimals[3] = {0, 0, 0};
        if (!hasArguments || parts.size() != 3 || !parseDecimal(parts[0], wander.min, decimals[0]) ||
            !parseDecimal(parts[1], wander.max, decimals[1]) || !parseDecimal(parts[2], wander.step, decimals[2]) ||
            wander.min > wander.max || wander.step < 0) {
            error = "{wander:MIN:MAX:STEP} needs MIN <= MAX and STEP >= 0";
            return false;
        }
        // The most precise of the three numbers decides: {wander:20:30:0.25} prints two decimals.
        // The cap of 9 is what the buffer in render() is sized for.
        wander.decimals = std::min(9, std::max({decimals[0], decimals[1], decimals[2]}));
        // Start on the step grid nearest the middle so that values stay tidy.
        const double middle = (wander.min + wander.max) / 2;
        // For {wander:0:5:2} the middle is 2.5, which is 1.25 steps from the minimum; that rounds
        // to 1 step, so the value starts at 2. A step of 0 has no grid and would divide by zero.
        wander.value = wander.step > 0 ? wander.min + std::round((middle - wander.min) / wander.step) * wander.step
                                       : middle;
        wander.value = std::clamp(wander.value, wander.min, wander.max);
        piece = wander;
        return true;
    }
    if (name == "client" && !hasArguments) {
        piece = Client{};
        return true;
    }
    error = "unknown placeholder {" + std::string(body) + "}";
    return false;
}

std::string HeartbeatScript::render(const ReplyContext& context) {
    std::tm local{};
    localtime_r(&context.now, &local);
    std::lock_guard lock(mutex_);
    std::string reply = "\n";
    for (Line& line : lines_) {
        for (Piece& piece : line) {
            if (const auto* text = std::get_if<std::string>(&piece)) {
                reply += *text;
            } else if (const auto* counter = std::get_if<Counter>(&piece)) {
                // Wraps around instead of overflowing for extreme scripts.
                const uint64_t value = static_cast<uint64_t>(counter->start) +
                                       (context.heartbeat - 1) * static_cast<uint64_t>(counter->step);
                // Unsigned arithmetic handles negative steps as well: start 5 and step -1 at
                // heartbeat 3 wrap around to 3 once converted back.
                reply += std::to_string(static_cast<int64_t>(value));
            } else if (const auto* clock = std::get_if<Clock>(&piece)) {
                char buffer[256];
                const size_t length = std::strftime(buffer, sizeof buffer, clock->format.c_str(), &local);
                // strftime returns 0 when the result does not fit, and the buffer's content is
                // then unspecified; appending by length adds nothing in that case.
                reply.append(buffer, length);
            } else if (auto* wander = std::get_if<Wander>(&piece)) {
                const int direction = std::uniform_int_distribution<int>(-1, 1)(random_);
                // At an edge a move outwards leaves the value where it is: with 20.0:30.0:0.5,
                // 30.0 plus a step stays 30.0.
                wander->value = std::clamp(wander->value + direction * wander->step, wander->min, wander->max);
                char buffer[400];  // room for the largest double with 9 decimals
                std::snprintf(buffer, sizeof buffer, "%.*f", wander->decimals, wander->value);
                reply += buffer;
            } else {
                reply += std::to_string(context.client);
            }
        }
        reply += '\n';
    }
    return reply;
}

}  // namespace cardsim
