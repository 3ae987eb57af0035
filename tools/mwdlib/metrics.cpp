// Widths of texts on the game's screen: estimated from a table of typical
// character widths, or exact from the game's font file, with the paragraph
// line count the game's word wrap gives.
#include "tools/mwdlib/metrics.h"

#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// Typical advance widths of a proportional screen font 14 pixels high, for
// the characters 32 to 127: narrow i, l and punctuation, wide m, w, M and W.
const int kEstimate[96] = {
    //  sp  !  "  #  $   %  &  '  (  )  *  +  ,  -  .  /
    4, 3, 5, 9, 8, 11, 9, 3, 5, 5, 7, 9, 4, 5, 4, 5,
    //  0  1  2  3  4  5  6  7  8  9  :  ;  <  =  >  ?
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4, 9, 9, 9, 8,
    //  @   A  B  C  D   E  F  G   H  I  J  K  L  M   N   O
    13, 9, 9, 9, 10, 8, 8, 10, 10, 4, 7, 9, 8, 12, 10, 10,
    //  P  Q   R  S  T  U   V  W   X  Y  Z  [  \  ]  ^  _
    9, 10, 9, 9, 8, 10, 9, 13, 9, 9, 8, 5, 5, 5, 7, 8,
    //  `  a  b  c  d  e  f  g  h  i  j  k  l  m   n  o
    4, 7, 8, 7, 8, 7, 5, 8, 8, 3, 3, 7, 3, 11, 8, 8,
    //  p  q  r  s  t  u  v  w   x  y  z  {  |  }  ~  DEL
    8, 8, 5, 7, 5, 8, 7, 11, 7, 7, 7, 5, 3, 5, 8, 8,
};

}  // namespace

Metrics::Metrics()
{
    for (int i = 0; i < 96; i++)
        widths_[static_cast<size_t>(i)] = kEstimate[i];
}

bool Metrics::LoadFont(const std::string &path, std::string &error)
{
    std::string bytes;
    std::string reason;
    if (!ReadFile(path, bytes, reason)) {
        error = "cannot read the font file " + path + ": " + reason;
        return false;
    }
    return LoadFontData(bytes, path, error);
}

bool Metrics::LoadFontData(const std::string &bytes, const std::string &path, std::string &error)
{
    if (bytes.size() < 102) {
        error = path + " is too short to be a font file";
        return false;
    }
    auto u16 = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    int h = u16(0);
    int w = u16(2);
    if (h <= 0 || h >= 32 || w <= 0 || w >= 8 || bytes.size() < 102 + static_cast<size_t>(96 * h * w)) {
        error = path + " is not a font file the game can use";
        return false;
    }
    height_ = h;
    for (size_t i = 0; i < 96; i++)
        widths_[i] = static_cast<unsigned char>(bytes[6 + i]);
    estimated_ = false;
    return true;
}

int Metrics::CharWidth(char c) const
{
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u > 127)
        return widths_[0];
    return widths_[u - 32];
}

int Metrics::Width(const std::string &text) const
{
    int w = 0;
    for (char c : text)
        w += CharWidth(c);
    return w;
}

int Metrics::ParagraphLines(const std::string &text, int available, bool *tooWide) const
{
    if (tooWide)
        *tooWide = false;
    int s = CharWidth(' ');
    int lines = 0;
    int lineWidth = 0;
    bool lineEmpty = true;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' && text[end] != '~' &&
               static_cast<unsigned char>(text[end]) != 0x7F)
            end++;
        int word = Width(text.substr(i, end - i));
        char delim = end < text.size() ? text[end] : 0;
        bool breaks = delim == '\n' || delim == '\r' || delim == '~';
        for (;;) {
            int t = lineWidth + word + s;
            if (t < available || lineEmpty) {
                if (t >= available && tooWide)
                    *tooWide = true;
                lineWidth = t;
                lineEmpty = false;
                if (breaks) {
                    lines++;
                    lineWidth = 0;
                    lineEmpty = true;
                }
                break;
            }
            lines++;
            lineWidth = 0;
            lineEmpty = true;
        }
        i = end < text.size() ? end + 1 : end;
    }
    if (!lineEmpty)
        lines++;
    return lines;
}

}  // namespace mwt
