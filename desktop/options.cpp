/*
 * Turns the command-line words into an Options record, or into one line of error text, and holds
 * the help text. parseOptions goes through the words once, left to right: it splits
 * "--name=value", handles the two flags, checks the name, and only then takes and converts a
 * value. The first mistake ends the parsing, so a caller must look at the error before using the
 * options. An option given twice keeps its last value, since each branch simply assigns.
 */
#include "options.h"

#include "text.h"

namespace desktop {

namespace {

// The largest frame we accept: far above any screen, small enough that a frame's pixel count
// fits every size type the renderer uses.
constexpr int kMaxFrameSide = 16384;

// "WxH" with two positive whole numbers.
bool parseFrameSize(std::string_view text, int& width, int& height) {
    // Splits at the first small 'x': "768x1024" gives "768" and "1024".
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto w = parseInteger<int>(text.substr(0, x));
    const auto h = parseInteger<int>(text.substr(x + 1));
    // The empty results are ruled out first, so the comparisons after them never read a missing
    // number.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxFrameSide || *h > kMaxFrameSide) return false;
    // Both sides have passed by now; a refused text leaves the caller's width and height
    // untouched.
    width = *w;
    height = *h;
    return true;
}

}  // namespace

std::string usage() {
    // Names, defaults and ranges are plain text here: a change to parseOptions or to the defaults
    // in Options has to be repeated by hand.
    return "Usage: glimmerparlor [options]\n"
           "  --headless         no window, no sound device, virtual clock (fixed 1/60 s frames)\n"
           "  --assets DIR       where pictures, property lists and sounds are looked up\n"
           "  --data-dir DIR     where the settings store lives\n"
           "  --window WxH       frame size in pixels (default 768x1024)\n"
           "  --renderer NAME    what rasterises headless screenshots: gl (default; our OpenGL ES 2\n"
           "                     renderer on Mesa, else software), software (SDL's own rasteriser,\n"
           "                     whatever GL the machine has) or sdl-gl (SDL's GL renderer, to compare)\n"
           "  --seed N           seed of every random source (0..4294967295)\n"
           "  --script FILE      run the commands of FILE ('-' for standard input), then exit\n"
           "  --log FILE         write the engine's log lines to FILE ('-' for standard error; the\n"
           "                     default headless; a window writes them to a file of its launch in\n"
           "                     $XDG_STATE_HOME/glimmerparlor/ and shows warnings and errors)\n"
           "  --trace FILE       write a line per platform call and notable engine event\n"
           "  --record FILE      write what the player (or the script) did as a script that\n"
           "                     replays the session (--headless with the options of its first line)\n"
           "  --frame-times FILE write a line per frame: its runner time, the milliseconds from\n"
           "                     its start to the return of its present, and whether it was drawn\n"
           "  --help             show this text\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args, const std::string& defaultAssets) {
    ParsedOptions out;
    Options& o = out.options;
    o.assets = defaultAssets;
    // Lets `return fail(...)` end the parsing in one step. The copy it returns still holds the
    // options read before the mistake.
    auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only words with two dashes are split, and at the first '=', so "--assets=a=b" gives the
        // name "--assets" and the value "a=b".
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.erase(eq);
        }
        // The option's value: after '=' or the next argument.
        auto value = [&]() -> std::optional<std::string> {
            // An inline value leaves the next argument alone. Otherwise taking the next one moves
            // the loop's own index, so "--seed 7" does not meet "7" again as an option. A single
            // dash passes, which "--log -" needs.
            if (inlineValue) return inlineValue;
            // "--trace --headless" is a forgotten value, not a file named "--headless".
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) return args[++i];
            return std::nullopt;
        };

        if (name == "--headless" || name == "--help") {
            // Even an empty value, as in "--headless=", is refused, because the optional is set
            // whenever there is an '='.
            if (inlineValue) return fail("option " + name + " takes no value");
            (name == "--headless" ? o.headless : o.help) = true;
            continue;
        }
        // Tested before a value is taken, so a misspelt option is reported as unknown and not as
        // lacking a value. A new option needs its name here and a branch of its own below.
        const bool known = name == "--renderer" ||
                           name == "--assets" || name == "--data-dir" || name == "--window" ||
                           name == "--seed" || name == "--script" || name == "--log" ||
                           name == "--trace" || name == "--record" || name == "--frame-times";
        if (!known) {
            if (name.starts_with("-") && name != "-") return fail("unknown option " + args[i]);
            return fail("unexpected argument " + args[i]);
        }
        const auto v = value();
        if (!v) return fail("option " + name + " needs a value");
        // Reached by "--log=" and by an empty quoted argument.
        if (v->empty()) return fail("option " + name + " needs a non-empty value");

        if (name == "--assets") {
            o.assets = *v;
        } else if (name == "--data-dir") {
            o.dataDir = *v;
        } else if (name == "--window") {
            if (!parseFrameSize(*v, o.width, o.height))
                return fail("bad --window " + *v + ": expected WxH, two whole numbers from 1 to " +
                            std::to_string(kMaxFrameSide) + " (e.g. 768x1024)");
        } else if (name == "--seed") {
            // The seed stays optional in Options, so "--seed 0" differs from no --seed, for which
            // the runner draws one.
            const auto seed = parseInteger<std::uint32_t>(*v);
            if (!seed) return fail("bad --seed " + *v + ": expected a whole number from 0 to 4294967295");
            o.seed = *seed;
        } else if (name == "--script") {
            o.script = *v;
        } else if (name == "--renderer") {
            // The engine uses other names than the command line: "gl" becomes "opengl" and
            // "sdl-gl" becomes "sdl-opengl".
            if (*v == "gl") o.renderer = "opengl";
            else if (*v == "sdl-gl") o.renderer = "sdl-opengl";
            else if (*v == "software") o.renderer = "software";
            else return fail("bad --renderer " + *v + ": expected gl, software or sdl-gl");
        } else if (name == "--log") {
            o.logFile = *v;
        } else if (name == "--trace") {
            o.traceFile = *v;
        } else if (name == "--frame-times") {
            o.frameTimesFile = *v;
        } else {
            // Only --record can get here: the check of known names has stopped all others.
            o.recordFile = *v;
        }
    }
    return out;
}

}  // namespace desktop
