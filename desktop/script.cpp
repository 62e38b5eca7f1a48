/*
 * Turns script text into a list of commands, stopping at the first bad line. parseScript cuts the
 * text into lines, drops comments and blanks, and passes the rest to parseLine, which strips a
 * leading "+" and lets LineParser fill the Command according to its first word. Failure travels
 * upward as an optional string holding the reason, where an empty optional means success, and
 * parseScript adds the line number and text. A caller gets either the complete list or an error
 * with no commands. Parsing works on views into the caller's text; what a Command keeps is copied.
 */
#include "script.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "text.h"

namespace desktop {

namespace {

// Longest wait or drag we accept: beyond it the frame count would be meaningless (and
// round(S × 60) would overflow long before the double itself does).
constexpr double kMaxSeconds = 1e7;

// '\r' counts as space, so lines ending in CRLF parse like the others; '\n' is absent because
// parseScript has already split on it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The line without its comment: a '#' that begins a word starts one.
std::string_view withoutComment(std::string_view line) {
    // "wait 1 # pause" is cut to "wait 1 ", while "tap @a#b.png" stays whole because its '#' is
    // inside a word.
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

struct Word {
    std::string_view text;
    std::size_t offset;  // where it starts in the line
};

std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        // Trailing spaces leave i equal to start, and no empty word is stored. "wait  2" with two
        // spaces gives offsets 0 and 6.
        if (i > start) words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

// Parses one command line (comment removed, not empty). Returns the reason on failure.
class LineParser {
public:
    LineParser(std::string_view line, Command& out) : line_(line), words_(splitWords(line)), out_(out) {}

    std::optional<std::string> parse() {
        // Needs at least one word: parseScript skips empty lines and parseLine refuses a bare "+"
        // before coming here.
        const std::string_view name = words_[0].text;
        if (name == "wait") return parseWait();
        if (name == "down") return parseTouch(Command::Kind::Down);
        if (name == "move") return parseTouch(Command::Kind::Move);
        if (name == "up") return parseTouch(Command::Kind::Up);
        if (name == "tap") return parseTap();
        if (name == "drag") return parseDrag();
        if (name == "key") return parseKey();
        if (name == "background" || name == "foreground") {
            if (words_.size() != 1) return "expected " + std::string(name) + " alone";
            out_.kind = name == "background" ? Command::Kind::Background : Command::Kind::Foreground;
            return std::nullopt;
        }
        if (name == "host") return parseHost();
        if (name == "screenshot") return parseFile(Command::Kind::Screenshot);
        if (name == "dump") return parseFile(Command::Kind::Dump);
        return "unknown command " + excerpt(name);
    }

private:
    // Word `i` as a coordinate, time or ratio; `what` names it in the message. Every such
    // number reaches the engine as a float, so it must fit one.
    std::optional<std::string> number(std::size_t i, const char* what, double& out) {
        const auto v = parseNumber(words_[i].text);
        // Separates text that is no number from a number too big for a double, such as 1e400. 1e39
        // fits a double but not a float, so the next check refuses it.
        if (!v && !beyondADouble(words_[i].text)) return std::string(what) + " is not a number: " + excerpt(words_[i].text);
        if (!v || std::fabs(*v) > FLT_MAX) return std::string(what) + " is too large: " + excerpt(words_[i].text);
        out = *v;
        return std::nullopt;
    }

    std::optional<std::string> seconds(std::size_t i, std::int64_t& frames) {
        double s = 0;
        if (auto e = number(i, "S", s)) return e;
        if (s < 0) return "S must not be negative";
        if (s > kMaxSeconds) return "S is too long (at most 1e7 seconds)";
        // Time becomes frames at 60 per second, rounded to the nearest: 0.5 gives 30, 0.01 gives 1
        // and 0.008 gives 0. The limit above keeps the result at 600,000,000 or less.
        frames = std::llround(s * 60.0);
        return std::nullopt;
    }

    // Everything after word `i` begins (spaces kept), for names that may hold spaces.
    std::string restFrom(std::size_t offset) const { return std::string(trim(line_.substr(offset))); }

    std::optional<std::string> parseWait() {
        if (words_.size() != 2) return "expected wait S";
        out_.kind = Command::Kind::Wait;
        return seconds(1, out_.frames);
    }

    std::optional<std::string> parseTouch(Command::Kind kind) {
        const std::string name(words_[0].text);
        if (words_.size() != 4) return "expected " + name + " ID X Y";
        const auto id = parseInteger<int>(words_[1].text);
        if (!id || *id < 0) return "ID must be a whole number of 0 or more: " + excerpt(words_[1].text);
        out_.kind = kind;
        out_.touchId = *id;
        if (auto e = number(2, "X", out_.x1)) return e;
        return number(3, "Y", out_.y1);
    }

    std::optional<std::string> parseTap() {
        out_.kind = Command::Kind::Tap;
        // Tested before the word count, because a picture name may hold spaces: "tap @big
        // button.png" has three words, just like "tap X Y".
        if (words_.size() >= 2 && words_[1].text.starts_with('@')) {
            out_.picture = restFrom(words_[1].offset + 1);
            if (out_.picture.empty()) return "expected a picture file name after @";
            return std::nullopt;
        }
        if (words_.size() != 3) return "expected tap X Y or tap @PICTURE";
        if (auto e = number(1, "X", out_.x1)) return e;
        return number(2, "Y", out_.y1);
    }

    std::optional<std::string> parseDrag() {
        out_.kind = Command::Kind::Drag;
        const std::size_t n = words_.size();
        if (n >= 2 && words_[1].text.starts_with('@')) {
            // With five words or more, word n - 3 lies after the '@' word, so the length computed
            // below cannot wrap around.
            if (n < 5) return "expected drag @PICTURE X2 Y2 S";
            // The last three words are the numbers, and the name is all that stands between '@'
            // and them. In "drag @big button.png 10 20 1" the '@' is at 5 and "10" at 21, so 15
            // characters from offset 6 are taken and trimmed to "big button.png".
            out_.picture = std::string(trim(line_.substr(words_[1].offset + 1,
                                                         words_[n - 3].offset - words_[1].offset - 1)));
            if (out_.picture.empty()) return "expected a picture file name after @";
            if (auto e = number(n - 3, "X2", out_.x2)) return e;
            if (auto e = number(n - 2, "Y2", out_.y2)) return e;
            return seconds(n - 1, out_.frames);
        }
        if (n != 6) return "expected drag X1 Y1 X2 Y2 S or drag @PICTURE X2 Y2 S";
        if (auto e = number(1, "X1", out_.x1)) return e;
        if (auto e = number(2, "Y1", out_.y1)) return e;
        if (auto e = number(3, "X2", out_.x2)) return e;
        if (auto e = number(4, "Y2", out_.y2)) return e;
        return seconds(5, out_.frames);
    }

    std::optional<std::string> parseKey() {
        if (words_.size() != 2) return "expected key back";
        if (words_[1].text != "back") return "unknown key " + excerpt(words_[1].text) + " (only back)";
        out_.kind = Command::Kind::KeyBack;
        return std::nullopt;
    }

    std::optional<std::string> parseHost() {
        if (words_.size() == 3 && words_[1].text == "resetViewScale") {
            // Any float a Java host can pass, "nan" and "inf" included, so tests can send them.
            const auto r = parseAnyNumber(words_[2].text);
            if (!r && !beyondADouble(words_[2].text)) return "R is not a number: " + excerpt(words_[2].text);
            // Only finite values are held to the float range; infinity and NaN pass. The cast
            // below relies on this, as converting a finite double outside that range is undefined.
            if (!r || (std::isfinite(*r) && std::fabs(*r) > FLT_MAX)) return "R is too large: " + excerpt(words_[2].text);
            out_.kind = Command::Kind::HostResetViewScale;
            out_.ratio = static_cast<float>(*r);
            return std::nullopt;
        }
        if (words_.size() == 2 && words_[1].text == "saveShareCallback") {
            out_.kind = Command::Kind::HostSaveShareCallback;
            return std::nullopt;
        }
        return "expected host resetViewScale R or host saveShareCallback";
    }

    std::optional<std::string> parseFile(Command::Kind kind) {
        out_.kind = kind;
        if (words_.size() < 2) return "expected " + std::string(words_[0].text) + " FILE";
        // Takes the rest of the line, so "dump my file.json" writes to one name with a space in
        // it.
        out_.file = restFrom(words_[1].offset);
        return std::nullopt;
    }

    std::string_view line_;
    std::vector<Word> words_;
    Command& out_;
};

// A command that runs exactly one frame, which a "+ COMMAND" can join.
bool runsOneFrame(Command::Kind kind) {
    using Kind = Command::Kind;
    // Lists the exceptions, so a newly added kind counts as one frame, and as joinable through
    // queuesInput, unless it is named here.
    return kind != Kind::Wait && kind != Kind::Tap && kind != Kind::Drag;
}

// A command that only queues input, as a "+ COMMAND" must be.
bool queuesInput(Command::Kind kind) {
    using Kind = Command::Kind;
    return runsOneFrame(kind) && kind != Kind::Screenshot && kind != Kind::Dump;
}

// One line, possibly "+ COMMAND", after the commands read so far. Returns the reason on failure.
std::optional<std::string> parseLine(std::string_view line, const std::vector<Command>& before, Command& out) {
    // The '+' must stand alone as a word; "+down" goes to LineParser whole and is refused as an
    // unknown command.
    const bool plus = line.starts_with('+') && (line.size() == 1 || isSpace(line[1]));
    if (!plus) return LineParser(line, out).parse();
    out.sameFrame = true;
    const std::string_view joined = trim(line.substr(1));
    if (joined.empty()) return "expected a command after +";
    if (auto reason = LineParser(joined, out).parse()) return reason;
    if (!queuesInput(out.kind)) return "+ takes only down, move, up, key back, background, foreground or host";
    // Looks at the last command, not the last line, so blank and comment lines may lie between.
    // That command may itself be joined, which lets several "+" lines share one frame. A
    // screenshot can be followed by "+" although it cannot be joined itself.
    if (before.empty() || !runsOneFrame(before.back().kind))
        return "+ must follow a command of one frame (not wait, tap or drag)";
    return std::nullopt;
}

}  // namespace

std::string excerpt(std::string_view text) {
    std::string out;
    // The limit counts input bytes; the output can be up to four times longer, since an escaped
    // byte takes four characters.
    for (const char ch : text.substr(0, kExcerptBytes)) {
        // Where char is signed, bytes from 0x80 up are negative and would index before the start
        // of the digits table. Byte 0xC3 is written \xC3.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte != 0x7F && byte < 0x80) {
            out += ch;
        } else if (ch == '\t') {
            out += ' ';
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    if (text.size() > kExcerptBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string lineMessage(const Command& command, std::string_view reason) {
    return "script line " + std::to_string(command.line) + ": " + excerpt(command.text) + ": " + std::string(reason);
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark some editors write
    int number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        // A last line without a newline makes find return npos, which min turns into the end of
        // the text; pos then passes the end and the loop stops.
        const std::size_t newline = std::min(text.find('\n', pos), text.size());
        const std::string_view raw = text.substr(pos, newline - pos);
        pos = newline + 1;
        // Counted before blank lines are skipped, so messages give the number an editor shows.
        ++number;
        Command command;
        command.line = number;
        // Measured on the raw line, with its comment and spaces included, and before any of it is
        // parsed.
        if (raw.size() > kMaxLineBytes) {
            command.text = std::string(trim(raw.substr(0, kExcerptBytes * 2)));
            out.error = "script line " + std::to_string(number) + ": " + excerpt(trim(raw)) +
                        ": the line is longer than " + std::to_string(kMaxLineBytes) + " bytes";
            out.commands.clear();
            return out;
        }
        const std::string_view line = trim(withoutComment(raw));
        if (line.empty()) continue;

        // Keeps the comment, so a message quotes the line as written. Set before parseLine, as
        // lineMessage reads it on failure.
        command.text = std::string(trim(raw));
        if (auto reason = parseLine(line, out.commands, command)) {
            out.error = lineMessage(command, *reason);
            out.commands.clear();
            return out;
        }
        out.commands.push_back(std::move(command));
    }
    return out;
}

}  // namespace desktop
