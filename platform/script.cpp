// Scripted input for the headless machine: a small list of commands (keys,
// typed text, mouse moves and clicks, waits in timer ticks, pictures of the
// screen) read from the file named by MW_SCRIPT. The script feeds one input
// each time the program waits for something; virtual time passes only while
// the script waits, so a run is the same every time and takes no real time.
// When the script is over the machine asks the program to quit, as if its
// window had been closed. The language is described in docs/scripted-input.md.
#include "platform/pc.h"
#include "platform/pc_devices.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A script's key name and the scan code it stands for; extended tells apart keys that share a
// code, such as enter and kpenter (both 1Ch).
struct KeyName {
    const char *name;
    uint8_t code;
    bool extended;
};

// Matched after lowercasing, aliases included; letters, digits and f1 to f10 are not listed
// because LookUpKey works them out.
const KeyName kKeyNames[] = {
    {"esc", 0x01, false},       {"escape", 0x01, false},   {"-", 0x0C, false},
    {"minus", 0x0C, false},     {"=", 0x0D, false},        {"equals", 0x0D, false},
    {"backspace", 0x0E, false}, {"bksp", 0x0E, false},     {"tab", 0x0F, false},
    {"[", 0x1A, false},         {"]", 0x1B, false},        {"enter", 0x1C, false},
    {"return", 0x1C, false},    {";", 0x27, false},        {"'", 0x28, false},
    {"`", 0x29, false},         {"\\", 0x2B, false},       {",", 0x33, false},
    {".", 0x34, false},         {"/", 0x35, false},        {"space", 0x39, false},
    {"capslock", 0x3A, false},  {"numlock", 0x45, false},  {"scrolllock", 0x46, false},
    {"kp7", 0x47, false},       {"kp8", 0x48, false},      {"kp9", 0x49, false},
    {"kp-", 0x4A, false},       {"kp4", 0x4B, false},      {"kp5", 0x4C, false},
    {"kp6", 0x4D, false},       {"kp+", 0x4E, false},      {"kp1", 0x4F, false},
    {"kp2", 0x50, false},       {"kp3", 0x51, false},      {"kp0", 0x52, false},
    {"kp.", 0x53, false},       {"kp*", 0x37, false},      {"kpenter", 0x1C, true},
    {"kp/", 0x35, true},        {"f11", 0x57, false},      {"f12", 0x58, false},
    {"home", 0x47, true},       {"up", 0x48, true},        {"pgup", 0x49, true},
    {"pageup", 0x49, true},     {"left", 0x4B, true},      {"right", 0x4D, true},
    {"end", 0x4F, true},        {"down", 0x50, true},      {"pgdn", 0x51, true},
    {"pagedown", 0x51, true},   {"ins", 0x52, true},       {"insert", 0x52, true},
    {"del", 0x53, true},        {"delete", 0x53, true},    {"shift", 0x2A, false},
    {"lshift", 0x2A, false},    {"rshift", 0x36, false},   {"ctrl", 0x1D, false},
    {"lctrl", 0x1D, false},     {"rctrl", 0x1D, true},     {"alt", 0x38, false},
    {"lalt", 0x38, false},      {"ralt", 0x38, true},
};

struct Key {
    uint8_t code;
    bool extended;
};

// Tries, in order, a single letter or digit through the keyboard layout, f1 to f10 as 3Ah + n,
// then the table; the name is lowercased, so "A" and "a" are one key, and a single punctuation
// character fails isalnum and is looked up in the table.
bool LookUpKey(const std::string &text, Key *key)
{
    std::string name;
    for (char c : text)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() == 1) {
        uint8_t code;
        bool shift;
        char c = name[0];
        if ((std::isalnum(static_cast<unsigned char>(c))) && PC_KeyOfCharacter(static_cast<uint8_t>(c), &code, &shift)) {
            *key = Key{code, false};
            return true;
        }
    }
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int n = std::atoi(name.c_str() + 1);
        // The number must be written plainly: "f01" gives n = 1 but "01" differs from "1", so it
        // is refused; "f11" gives 11 and falls through to the table.
        if (n >= 1 && n <= 10 && name.compare(1, std::string::npos, std::to_string(n)) == 0) {
            *key = Key{static_cast<uint8_t>(0x3A + n), false};
            return true;
        }
    }
    for (const KeyName &k : kKeyNames) {
        if (name == k.name) {
            *key = Key{k.code, k.extended};
            return true;
        }
    }
    return false;
}

// Only the nine modifier names count, so a chord's earlier parts must be modifiers and anything
// else is left for the key.
bool IsModifierName(const std::string &text, Key *key)
{
    static const char *const kModifiers[] = {"shift", "lshift", "rshift", "ctrl", "lctrl",
                                             "rctrl", "alt",    "lalt",   "ralt"};
    std::string name;
    for (char c : text)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char *m : kModifiers)
        if (name == m)
            return LookUpKey(name, key);
    return false;
}

struct Stroke {
    Key key;
    bool pressed;
    int character;  // -1: the BIOS decides
};

enum class Kind { Strokes, Character, Move, Button, Wait, Snapshot, Lock, Break, Quit };

// One record for every command kind; each kind reads only its own fields, and line is kept for
// messages.
struct Action {
    Kind kind;
    int line;
    std::vector<Stroke> strokes;
    uint8_t character = 0;
    bool hasPosition = false;
    int x = 0, y = 0;
    int button = 0;
    bool down = false;
    uint32_t ticks = 0;
    uint8_t lockBit = 0;
    std::string path;
};

// Parse results and the progress through them; active is set only once a whole script has parsed.
std::vector<Action> actions;
size_t nextAction = 0;
bool active = false;
bool waiting = false;
// While waiting, the script resumes when PC_TimerInterrupts reaches waitTarget; endTime is the
// virtual time at which the actions ran out.
uint64_t waitTarget = 0;
bool ended = false;
uint64_t endTime = 0;

// After the script's end, the program has this long (virtual time) to quit.
constexpr uint64_t kGraceMicros = 10000000;

// A chord such as "Ctrl+Alt+Del" or "Shift+Tab" or "KP+": modifiers held
// around one key. It takes two steps, down and up, so that the program sees
// the modifiers held while it takes the key, however it reads the keyboard.
bool ParseChord(const std::string &text, int line)
{
    // Splits at each '+' while the part before it names a modifier: in "KP+" the part "KP" is no
    // modifier, so the whole "KP+" is looked up as the key; an empty part also ends the modifiers.
    std::vector<Key> modifiers;
    size_t start = 0;
    for (;;) {
        size_t plus = text.find('+', start);
        if (plus == std::string::npos || plus == start)
            break;
        Key m;
        if (!IsModifierName(text.substr(start, plus - start), &m))
            break;
        modifiers.push_back(m);
        start = plus + 1;
    }
    Key key;
    if (!LookUpKey(text.substr(start), &key))
        return false;
    Action down{Kind::Strokes, line}, up{Kind::Strokes, line};
    for (const Key &m : modifiers)
        down.strokes.push_back(Stroke{m, true, -1});
    down.strokes.push_back(Stroke{key, true, -1});
    up.strokes.push_back(Stroke{key, false, -1});
    // Modifiers are let go in the reverse order of pressing.
    for (size_t i = modifiers.size(); i-- > 0;)
        up.strokes.push_back(Stroke{modifiers[i], false, -1});
    actions.push_back(down);
    actions.push_back(up);
    return true;
}

// Runs of non-space characters; leading, trailing and repeated spaces give no empty words.
std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            i++;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            i++;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseInt(const std::string &text, long low, long high, long *value)
{
    // Nine characters at most keep the value within a 32-bit long, and an empty text is refused
    // before strtol could read it as 0 with nothing after it.
    if (text.empty() || text.size() > 9)
        return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// The text after the command word: as it stands, or in double quotes with
// \" \\ \n and \t escapes.
bool ParseText(const std::string &rest, std::string *text)
{
    // Unquoted text is taken as it stands, spaces included.
    if (rest.empty() || rest[0] != '"') {
        *text = rest;
        return true;
    }
    text->clear();
    for (size_t i = 1; i < rest.size(); i++) {
        char c = rest[i];
        if (c == '"')
            return rest.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        if (c == '\\' && i + 1 < rest.size()) {
            char e = rest[++i];
            *text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            *text += c;
        }
    }
    return false;
}

// Typed text: every character is one key (with Shift when the US layout
// needs it), carrying the character itself so that the locks do not change
// it; characters without a key arrive as characters alone.
bool ParseType(const std::string &text, int line, std::string *error)
{
    const char *p = text.c_str();
    while (uint32_t cp = PC_NextCodePoint(&p)) {
        // A newline is typed as Enter's carriage return.
        if (cp == '\n')
            cp = '\r';
        int ch = PC_UnicodeToCp437(cp);
        uint8_t code;
        bool shift;
        // PC_UnicodeToCp437 gives -1 for code points outside the code page, among them U+FFFD from
        // bad UTF-8.
        if (ch <= 0) {
            *error = "a character that code page 437 does not have";
            return false;
        }
        // Only ASCII characters with a key on the layout become keystrokes; the upper half of the
        // code page arrives as characters alone. Down and up are separate actions, so each is fed
        // to the program on its own.
        if (ch < 0x80 && PC_KeyOfCharacter(static_cast<uint8_t>(ch), &code, &shift)) {
            Action down{Kind::Strokes, line}, up{Kind::Strokes, line};
            Key shiftKey{0x2A, false};
            if (shift)
                down.strokes.push_back(Stroke{shiftKey, true, -1});
            down.strokes.push_back(Stroke{Key{code, false}, true, ch});
            up.strokes.push_back(Stroke{Key{code, false}, false, -1});
            if (shift)
                up.strokes.push_back(Stroke{shiftKey, false, -1});
            actions.push_back(down);
            actions.push_back(up);
        } else {
            Action a{Kind::Character, line};
            a.character = static_cast<uint8_t>(ch);
            actions.push_back(a);
        }
    }
    return true;
}

bool ParseMouse(const std::vector<std::string> &w, Kind kind, int line, std::string *error)
{
    Action a{kind, line};
    size_t i = 1;
    // A word that does not start like a number names the button; without one the button is left
    // (0).
    if (kind != Kind::Move && i < w.size() && !std::isdigit(static_cast<unsigned char>(w[i][0])) &&
        w[i][0] != '-') {
        if (w[i] == "left")
            a.button = 0;
        else if (w[i] == "right")
            a.button = 1;
        else {
            *error = "the button is left or right";
            return false;
        }
        i++;
    }
    if (i < w.size()) {
        long x, y;
        // Exactly two numbers must follow, each within ±10000; a button command may have none and
        // then acts where the pointer is.
        if (w.size() != i + 2 || !ParseInt(w[i], -10000, 10000, &x) || !ParseInt(w[i + 1], -10000, 10000, &y)) {
            *error = "expected a position: x y";
            return false;
        }
        a.hasPosition = true;
        a.x = static_cast<int>(x);
        a.y = static_cast<int>(y);
    } else if (kind == Kind::Move) {
        *error = "expected a position: x y";
        return false;
    }
    if (kind == Kind::Move) {
        actions.push_back(a);
        return true;
    }
    // press, release, click: a click is a press and then a release.
    a.kind = Kind::Button;
    a.down = w[0] != "release";
    actions.push_back(a);
    if (w[0] == "click") {
        a.down = false;
        // The click's release happens where the press did, with no second move.
        a.hasPosition = false;
        actions.push_back(a);
    }
    return true;
}

bool ParseLine(const std::string &raw, int line, std::string *error)
{
    std::string text = raw;
    // A carriage return is dropped so that scripts with CRLF line ends read the same.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    std::vector<std::string> w = Words(text);
    if (w.empty() || w[0][0] == '#')
        return true;
    std::string command = w[0];
    // The first word is the first non-space run, so find locates it; only the one character after
    // it is skipped, so "type  hi" with two spaces types " hi".
    size_t restAt = text.find(command) + command.size();
    std::string rest = restAt < text.size() ? text.substr(restAt + 1) : "";

    if (command == "key") {
        if (w.size() < 2) {
            *error = "key needs a key name";
            return false;
        }
        // Each word is its own chord, typed after the one before.
        for (size_t i = 1; i < w.size(); i++) {
            if (!ParseChord(w[i], line)) {
                *error = "unknown key \"" + w[i] + "\"";
                return false;
            }
        }
        return true;
    }
    if (command == "down" || command == "up") {
        Key key;
        if (w.size() != 2 || !LookUpKey(w[1], &key)) {
            *error = command + " needs one key name";
            return false;
        }
        Action a{Kind::Strokes, line};
        // A lone stroke with no partner, so a key can stay held across later commands.
        a.strokes.push_back(Stroke{key, command == "down", -1});
        actions.push_back(a);
        return true;
    }
    if (command == "type") {
        std::string typed;
        if (!ParseText(rest, &typed)) {
            *error = "unterminated quoted text";
            return false;
        }
        return ParseType(typed, line, error);
    }
    if (command == "move")
        return ParseMouse(w, Kind::Move, line, error);
    if (command == "press" || command == "release" || command == "click")
        return ParseMouse(w, Kind::Button, line, error);
    if (command == "wait") {
        long n;
        // A wait counts timer interrupts; 0 is accepted and skipped when run.
        if (w.size() != 2 || !ParseInt(w[1], 0, 100000000, &n)) {
            *error = "wait needs a number of ticks";
            return false;
        }
        Action a{Kind::Wait, line};
        a.ticks = static_cast<uint32_t>(n);
        actions.push_back(a);
        return true;
    }
    if (command == "snapshot") {
        if (w.size() < 2) {
            *error = "snapshot needs a file name";
            return false;
        }
        Action a{Kind::Snapshot, line};
        // The rest of the line with trailing spaces trimmed, so a file name may contain spaces.
        a.path = rest;
        while (!a.path.empty() && std::isspace(static_cast<unsigned char>(a.path.back())))
            a.path.pop_back();
        actions.push_back(a);
        return true;
    }
    if (command == "numlock" || command == "capslock") {
        if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
            *error = command + " needs on or off";
            return false;
        }
        Action a{Kind::Lock, line};
        // The bits of the BIOS shift flags that Execute compares against.
        a.lockBit = command == "numlock" ? 0x20 : 0x40;
        a.down = w[1] == "on";
        actions.push_back(a);
        return true;
    }
    // break and quit take no words after them; with any, they fall through to the unknown-command
    // error.
    if ((command == "break" || command == "quit") && w.size() == 1) {
        actions.push_back(Action{command == "break" ? Kind::Break : Kind::Quit, line});
        return true;
    }
    *error = "unknown command \"" + command + "\"";
    return false;
}

void Execute(const Action &a)
{
    switch (a.kind) {
    case Kind::Strokes:
        for (const Stroke &s : a.strokes)
            PC_KeyStroke(s.key.code, s.key.extended, s.pressed, s.character);
        break;
    case Kind::Character:
        PC_KeyCharacter(a.character);
        break;
    case Kind::Move:
        PC_MouseHostMove(a.x, a.y);
        break;
    case Kind::Button: {
        if (a.hasPosition)
            PC_MouseHostMove(a.x, a.y);
        PC_MouseHostButton(a.button, a.down);
        break;
    }
    case Kind::Lock:
        // A lock is changed only when it differs from the wanted state, by pressing and releasing
        // its key (45h Num Lock, 3Ah Caps Lock), so the program sees a real keystroke.
        if (((PC_PeekBios(PC_BDA_SHIFT_FLAGS) & a.lockBit) != 0) != a.down) {
            uint8_t code = a.lockBit == 0x20 ? 0x45 : 0x3A;
            PC_KeyStroke(code, false, true);
            PC_KeyStroke(code, false, false);
        }
        break;
    case Kind::Break:
        // With a break handler set this raises the flag PC_Service checks, as Ctrl-C would; with
        // none, SIGINT's default action ends the process.
        std::raise(SIGINT);
        break;
    case Kind::Quit:
        PC_RequestQuit();
        break;
    case Kind::Snapshot:
        // A failed picture is reported but the script goes on.
        if (!PC_SaveVisiblePage(a.path.c_str()))
            std::fprintf(stderr, "MW_SCRIPT line %d: could not write the picture %s\n", a.line,
                         a.path.c_str());
        break;
    case Kind::Wait:
        break;
    }
}

}  // namespace

uint32_t PC_NextCodePoint(const char **text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(*text);
    // At the terminator it returns 0 without moving, which ends a caller's loop.
    if (*p == 0)
        return 0;
    uint32_t cp;
    int more;
    if (*p < 0x80) {
        *text += 1;
        return *p;
    } else if ((*p & 0xE0) == 0xC0) {
        cp = *p & 0x1F;
        more = 1;
    } else if ((*p & 0xF0) == 0xE0) {
        cp = *p & 0x0F;
        more = 2;
    } else if ((*p & 0xF8) == 0xF0) {
        cp = *p & 0x07;
        more = 3;
    } else {
        *text += 1;
        // A byte that cannot start a sequence is skipped alone and read as U+FFFD.
        return 0xFFFD;
    }
    for (int i = 1; i <= more; i++) {
        // A byte that is not a continuation, the terminator included, stops the sequence before
        // it: only the bytes read so far are passed, so "\xC3A" yields U+FFFD and then A, and
        // reading never goes past the end.
        if ((p[i] & 0xC0) != 0x80) {
            *text += i;
            return 0xFFFD;
        }
        // Six bits a byte: C3 A9 gives 3 << 6 | 29h = E9h, é.
        cp = cp << 6 | (p[i] & 0x3F);
    }
    *text += more + 1;
    return cp;
}

bool PC_ScriptLoad(const char *text, char *error, size_t errorSize)
{
    // Loading replaces any earlier script and its progress.
    actions.clear();
    nextAction = 0;
    waiting = false;
    ended = false;
    active = false;
    const char *p = text;
    int line = 1;
    while (*p) {
        const char *end = std::strchr(p, '\n');
        std::string raw = end ? std::string(p, end) : std::string(p);
        std::string message;
        if (!ParseLine(raw, line, &message)) {
            std::snprintf(error, errorSize, "MW_SCRIPT line %d: %s", line, message.c_str());
            // A script with any bad line is dropped whole and active stays false, so the machine
            // runs without one.
            actions.clear();
            return false;
        }
        // A last line with no newline is parsed too; a final newline leaves an empty string and
        // the loop ends.
        if (!end)
            break;
        p = end + 1;
        line++;
    }
    active = true;
    return true;
}

void PC_ScriptLoadFromEnvironment()
{
    const char *path = std::getenv("MW_SCRIPT");
    // No variable or an empty one means no script; an unreadable or invalid script ends the
    // program with code 2.
    if (!path || !*path)
        return;
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "MW_SCRIPT: cannot read %s\n", path);
        PC_Exit(2);
    }
    std::string text = PC_ReadAndClose(f);
    // The parser works on C strings, so the text stops at its first NUL.
    if (text.find('\0') != std::string::npos)
        text.resize(text.find('\0'));
    char error[256];
    if (!PC_ScriptLoad(text.c_str(), error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        PC_Exit(2);
    }
}

bool PC_InputEnded()
{
    return active && ended;
}

size_t PC_ScriptPending()
{
    return active ? actions.size() - nextAction : 0;
}

void PC_ScriptStop()
{
    active = false;
    actions.clear();
}

// Given the time now and the wait asked for, returns how long may really pass: the whole wait
// while inactive or waiting, and 0 after feeding an input so the program takes it at once.
uint64_t PC_ScriptIdle(uint64_t now, uint64_t microseconds)
{
    if (!active)
        return microseconds;
    if (waiting) {
        // The wait is over once enough timer interrupts have been delivered; until then the whole
        // wait passes.
        if (PC_TimerInterrupts() < waitTarget)
            return microseconds;
        waiting = false;
    }
    while (nextAction < actions.size()) {
        const Action &a = actions[nextAction++];
        if (a.kind == Kind::Wait) {
            // A zero-tick wait is skipped.
            if (a.ticks == 0)
                continue;
            // For example, wait 18 begun with 100 interrupts delivered lasts until
            // PC_TimerInterrupts reaches 118.
            waitTarget = PC_TimerInterrupts() + a.ticks;
            waiting = true;
            return microseconds;
        }
        Execute(a);
        // Snapshots take no time from the program, so the script goes on to the next action in the
        // same call.
        if (a.kind != Kind::Snapshot)
            return 0;  // an input: the program takes it before the script goes on
    }
    // The first time the actions run out, quit is asked for and the grace period starts.
    if (!ended) {
        ended = true;
        endTime = now;
        PC_RequestQuit();
        return 0;
    }
    // If the program is still running 10 virtual seconds later, the script stops and the program
    // ends with code 3.
    if (now - endTime >= kGraceMicros) {
        std::fprintf(stderr, "MW_SCRIPT: the script ended and the program did not quit\n");
        PC_ScriptStop();
        PC_Exit(3);
    }
    return microseconds;
}
