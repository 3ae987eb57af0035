// Widths of texts on the game's screen, for the compiler's warnings about
// texts that will not fit. Without the font file the widths are estimated
// from a table of typical widths of a proportional 14-pixel font (about 7
// pixels a character in ordinary English text); with the font file
// (FONT1.EGA) they are exact.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mwt {

class Metrics {
public:
    Metrics();  // the estimate
    // Reads the advance widths and line height from a font file; false with
    // `error` set when it cannot be read or is not a font.
    bool LoadFont(const std::string &path, std::string &error);
    // The same from the font file's bytes; `name` names it in the messages.
    bool LoadFontData(const std::string &bytes, const std::string &name, std::string &error);

    int Width(const std::string &text) const;
    int CharWidth(char c) const;
    int Height() const { return height_; }
    bool Estimated() const { return estimated_; }

    // Lays a text out as the game's paragraphs do within `available` pixels:
    // words are cut at spaces (and at '~', which also ends the line); a word
    // goes on the line while the line, the word and one space stay narrower
    // than the available width. `tooWide` is set when a single word is wider
    // than the whole line.
    int ParagraphLines(const std::string &text, int available, bool *tooWide = nullptr) const;

private:
    std::array<int, 96> widths_{};
    int height_ = 14;
    bool estimated_ = true;
};

}  // namespace mwt
