// iconconv: turns icons drawn as text art into a Mindwick icon file (.MWI).
//
//   iconconv [--png SHEET.png] [--scale N] ICONS.txt OUT.MWI
//
// The source holds up to 95 icons of 16 x 16 pixels. Each starts with a line
// "icon NAME" followed by 16 rows of 16 characters, one per pixel:
//
//   #  black          d  dark grey
//   b  blue           B  light blue
//   g  green          G  light green
//   c  cyan           C  light cyan
//   r  red            R  light red
//   m  magenta        M  light magenta
//   y  brown          Y  yellow
//   .  light grey     W  white
//
// Lines starting with ';' are comments; blank lines are ignored; spaces
// around a row do not count. Any mistake is reported with the file name and
// line number, and no output is written. --png also writes a contact sheet of
// all icons, each pixel enlarged N times (4 by default), eight icons a row.

#include "art.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kIconSize = 16;
constexpr int kMaxIcons = 95;

struct Icon {
    std::string name;
    int line = 0; // line of its "icon" header
    int rows = 0;
    art::Image image{kIconSize, kIconSize};
};

struct ParseError {
    std::string message;
};

[[noreturn]] void Fail(const std::string &file, int line, const std::string &what)
{
    throw ParseError{file + ":" + std::to_string(line) + ": " + what};
}

void CheckComplete(const std::string &file, const Icon &icon)
{
    if (icon.rows != kIconSize)
        Fail(file, icon.line,
             "icon \"" + icon.name + "\" has " + std::to_string(icon.rows) + " rows; an icon has 16");
}

std::vector<Icon> ParseIcons(const std::string &file, const std::string &text)
{
    std::vector<Icon> icons;
    std::set<std::string> names;
    std::vector<std::string> lines = art::SplitLines(text);
    for (size_t n = 0; n < lines.size(); n++) {
        int lineNo = static_cast<int>(n) + 1;
        std::string line = art::Trim(lines[n]);
        if (line.empty() || line[0] == ';')
            continue;
        std::vector<std::string> words = art::SplitWords(line).list;
        if (words.size() > 1 || words[0] == "icon") {
            if (words[0] != "icon")
                Fail(file, lineNo, "expected \"icon NAME\" or a row of 16 pixels");
            if (words.size() != 2)
                Fail(file, lineNo, "an icon needs one name: \"icon NAME\"");
            if (!icons.empty())
                CheckComplete(file, icons.back());
            if (!names.insert(words[1]).second)
                Fail(file, lineNo, "icon \"" + words[1] + "\" is defined twice");
            if (icons.size() == kMaxIcons)
                Fail(file, lineNo, "too many icons; an icon file holds at most 95");
            Icon icon;
            icon.name = words[1];
            icon.line = lineNo;
            icons.push_back(icon);
            continue;
        }
        if (icons.empty())
            Fail(file, lineNo, "pixel row before the first \"icon NAME\" line");
        Icon &icon = icons.back();
        if (icon.rows == kIconSize)
            Fail(file, lineNo, "icon \"" + icon.name + "\" already has 16 rows");
        if (line.size() != kIconSize)
            Fail(file, lineNo, "row is " + std::to_string(line.size()) + " pixels wide; an icon is 16");
        for (int x = 0; x < kIconSize; x++) {
            int colour = art::ColourOfChar(line[static_cast<size_t>(x)]);
            if (colour < 0)
                Fail(file, lineNo,
                     std::string("'") + line[static_cast<size_t>(x)] + "' in column " +
                         std::to_string(x + 1) + " is not a colour character");
            icon.image.at(x, icon.rows) = static_cast<uint8_t>(colour);
        }
        icon.rows++;
    }
    if (icons.empty())
        Fail(file, static_cast<int>(lines.size()), "no icons found");
    CheckComplete(file, icons.back());
    return icons;
}

art::Image ContactSheet(const std::vector<Icon> &icons)
{
    constexpr int perRow = 8, gap = 4;
    int columns = static_cast<int>(icons.size()) < perRow ? static_cast<int>(icons.size()) : perRow;
    int rows = (static_cast<int>(icons.size()) + perRow - 1) / perRow;
    art::Image sheet(gap + columns * (kIconSize + gap), gap + rows * (kIconSize + gap), 8);
    for (size_t i = 0; i < icons.size(); i++) {
        int left = gap + static_cast<int>(i % perRow) * (kIconSize + gap);
        int top = gap + static_cast<int>(i / perRow) * (kIconSize + gap);
        for (int y = 0; y < kIconSize; y++)
            for (int x = 0; x < kIconSize; x++)
                sheet.at(left + x, top + y) = icons[i].image.at(x, y);
    }
    return sheet;
}

int Usage()
{
    std::fprintf(stderr, "usage: iconconv [--png SHEET.png] [--scale N] ICONS.txt OUT.MWI\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string pngPath;
    int scale = 4;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--png" && i + 1 < argc) {
            pngPath = argv[++i];
        } else if (a == "--scale" && i + 1 < argc) {
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 16)
                return Usage();
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2)
        return Usage();

    std::string text, error;
    if (!art::ReadTextFile(files[0], text, error)) {
        std::fprintf(stderr, "iconconv: %s\n", error.c_str());
        return 1;
    }
    std::vector<Icon> icons;
    try {
        icons = ParseIcons(files[0], text);
    } catch (const ParseError &e) {
        std::fprintf(stderr, "iconconv: %s\n", e.message.c_str());
        return 1;
    }
    std::vector<art::Image> images;
    for (const Icon &icon : icons)
        images.push_back(icon.image);
    if (!art::WriteBinaryFile(files[1], art::EncodeIconFile(images), error) ||
        (!pngPath.empty() && !art::WritePng(pngPath, ContactSheet(icons), scale, error))) {
        std::fprintf(stderr, "iconconv: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
