// pcxgen: draws a Mindwick background picture from a scene description and
// writes it as the 640 x 350, 4-plane, run-length encoded PCX file the game
// shows behind its windows, with the display's power-up palette (so the
// windows keep their colours).
//
//   pcxgen [--title TEXT] [--png PREVIEW.png] [--aspect] SCENE OUT.PCX
//
// --title replaces the scene's title, --png also writes the picture as a PNG
// (--aspect stretches that preview to 640 x 480, the shape of the monitor).
//
// A scene is a list of commands, one a line, drawn in order on a picture
// that starts all blue. Lines starting with ';' are comments. Colours are the
// text-art characters:
//
//   #  black          d  dark grey
//   b  blue           B  light blue
//   g  green          G  light green
//   c  cyan           C  light cyan
//   r  red            R  light red
//   m  magenta        M  light magenta
//   y  brown          Y  yellow
//   .  light grey     W  white           -  transparent (leaves what is there)
//
// A RAMP is a run of colour characters, such as "#bB": shades in between are
// made by ordered dithering of neighbouring colours, and a '-' at the end
// fades into whatever was drawn before. Rectangles are x0 y0 x1 y1, right and
// bottom excluded; the screen's pixels are taller than wide (a circle is
// about rx = 1.37 ry).
//
//   title TEXT                      the text written by "$title" (unless --title)
//   font FILE                       glyphs for "text" (a path beside the scene)
//   fill C
//   rect C x0 y0 x1 y1
//   gradient RAMP x0 y0 x1 y1 [across]   ramp from top to bottom (left to right)
//   radial RAMP cx cy rx ry         ramp from the centre out to the ellipse's edge
//   disc C cx cy rx ry
//   crescent C cx cy rx ry dx dy    the disc without the same disc moved by dx, dy
//   poly C x y x y x y ...
//   line C width x0 y0 x1 y1
//   stars SEED COUNT RAMP x0 y0 x1 y1    single pixels in the ramp's colours; a
//                                   third of the first colour's get a small cross
//   book C x y w h                  a book's spine, standing (or lying when wider
//                                   than tall): outline, shading, gilt bands
//   picture NAME                    followed by rows of colour characters
//   sprite NAME x y [scale]         draws a picture, each pixel scale x scale
//   text RAMP EDGE OUTLINE SHADOW x y scale TEXT
//                                   TEXT in the font, enlarged scale times with
//                                   smoothed edges, filled with RAMP from top to
//                                   bottom, EDGE along the top and left edges,
//                                   an OUTLINE and a SHADOW below right ('-' for
//                                   none); x may be 'c' to centre; "$title" in
//                                   TEXT is the title
//
// A font file gives "height N" and then glyphs: "glyph X" (or "glyph space")
// followed by N rows of '#' (ink) and '.' (paper), all of one width.

#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

struct SceneError {
    std::string message;
};

struct Where {
    std::string file;
    int line = 0;
};

[[noreturn]] void Fail(const Where &at, const std::string &what)
{
    throw SceneError{at.file + ":" + std::to_string(at.line) + ": " + what};
}

// 8 x 8 ordered-dither thresholds.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

double Threshold(int x, int y)
{
    return (kBayer[y & 7][x & 7] + 0.5) / 64.0;
}

using Ramp = std::vector<int>; // colour indices or art::kTransparent

int RampColour(const Ramp &ramp, double t, int x, int y)
{
    if (ramp.size() == 1)
        return ramp[0];
    t = std::clamp(t, 0.0, 1.0);
    int last = static_cast<int>(ramp.size()) - 1;
    double s = t * last;
    int i = std::min(static_cast<int>(s), last - 1);
    return (s - i) > Threshold(x, y) ? ramp[static_cast<size_t>(i) + 1] : ramp[static_cast<size_t>(i)];
}

struct Glyph {
    int width = 0;
    std::vector<std::string> rows;
};

struct Font {
    int height = 0;
    std::map<char, Glyph> glyphs;
};

// A 1-bit picture used while writing text.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;
    Mask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
    bool get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<size_t>(y) * width + x];
    }
    void set(int x, int y, bool v = true) { bits[static_cast<size_t>(y) * width + x] = v ? 1 : 0; }
};

// Doubles a mask, rounding the corners of diagonal steps.
Mask Scale2(const Mask &m)
{
    Mask out(m.width * 2, m.height * 2);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            bool b = m.get(x, y - 1), d = m.get(x - 1, y), e = m.get(x, y), f = m.get(x + 1, y),
                 h = m.get(x, y + 1);
            out.set(2 * x, 2 * y, (d == b && b != f && d != h) ? d : e);
            out.set(2 * x + 1, 2 * y, (b == f && b != d && f != h) ? f : e);
            out.set(2 * x, 2 * y + 1, (d == h && d != b && h != f) ? d : e);
            out.set(2 * x + 1, 2 * y + 1, (h == f && d != h && b != f) ? f : e);
        }
    return out;
}

// Triples a mask the same way.
Mask Scale3(const Mask &m)
{
    Mask out(m.width * 3, m.height * 3);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            bool a = m.get(x - 1, y - 1), b = m.get(x, y - 1), c = m.get(x + 1, y - 1);
            bool d = m.get(x - 1, y), e = m.get(x, y), f = m.get(x + 1, y);
            bool g = m.get(x - 1, y + 1), h = m.get(x, y + 1), i = m.get(x + 1, y + 1);
            bool p[9];
            p[0] = (d == b && d != h && b != f) ? d : e;
            p[1] = ((d == b && d != h && b != f && e != c) || (b == f && b != d && f != h && e != a)) ? b : e;
            p[2] = (b == f && b != d && f != h) ? f : e;
            p[3] = ((d == b && d != h && b != f && e != g) || (d == h && d != b && h != f && e != a)) ? d : e;
            p[4] = e;
            p[5] = ((b == f && b != d && f != h && e != i) || (h == f && d != h && b != f && e != c)) ? f : e;
            p[6] = (d == h && d != b && h != f) ? d : e;
            p[7] = ((d == h && d != b && h != f && e != i) || (h == f && d != h && b != f && e != g)) ? h : e;
            p[8] = (h == f && d != h && b != f) ? f : e;
            for (int k = 0; k < 9; k++)
                out.set(3 * x + k % 3, 3 * y + k / 3, p[k]);
        }
    return out;
}

Mask Enlarge(const Mask &m, int scale)
{
    switch (scale) {
    case 1:
        return m;
    case 2:
        return Scale2(m);
    case 3:
        return Scale3(m);
    case 4:
        return Scale2(Scale2(m));
    case 6:
        return Scale3(Scale2(m));
    case 8:
        return Scale2(Scale2(Scale2(m)));
    default: {
        Mask out(m.width * scale, m.height * scale);
        for (int y = 0; y < out.height; y++)
            for (int x = 0; x < out.width; x++)
                out.set(x, y, m.get(x / scale, y / scale));
        return out;
    }
    }
}

Mask Grow(const Mask &m, int radius)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; y++)
        for (int x = 0; x < m.width; x++) {
            bool hit = false;
            for (int dy = -radius; dy <= radius && !hit; dy++)
                for (int dx = -radius; dx <= radius && !hit; dx++)
                    if (dx * dx + dy * dy <= radius * radius + radius && m.get(x + dx, y + dy))
                        hit = true;
            out.set(x, y, hit);
        }
    return out;
}

struct Picture {
    int width = 0;
    std::vector<std::vector<int>> rows;
};

class Scene {
public:
    Scene(std::string file, std::string titleOverride)
        : file_(std::move(file)), title_(std::move(titleOverride)), keepTitle_(!title_.empty()),
          canvas_(kWidth, kHeight, 1)
    {
    }

    void Run(const std::string &text)
    {
        std::vector<std::string> lines = art::SplitLines(text);
        Picture *open = nullptr; // the picture whose rows are being read
        for (size_t n = 0; n < lines.size(); n++) {
            at_ = {file_, static_cast<int>(n) + 1};
            std::string line = art::Trim(lines[n]);
            if (line.empty() || line[0] == ';') {
                if (line.empty())
                    open = nullptr;
                continue;
            }
            art::Words w = art::SplitWords(line);
            if (open && w.list.size() == 1) {
                AddPictureRow(*open, line);
                continue;
            }
            open = nullptr;
            if (w.list[0] == "picture") {
                Need(w, 2, "picture NAME");
                if (pictures_.count(w.list[1]))
                    Fail(at_, "picture \"" + w.list[1] + "\" is defined twice");
                open = &pictures_[w.list[1]];
                continue;
            }
            Command(w, line);
        }
        for (const auto &[name, pic] : pictures_)
            if (pic.rows.empty())
                Fail({file_, 0}, "picture \"" + name + "\" has no rows");
    }

    const art::Image &canvas() const { return canvas_; }

private:
    void Need(const art::Words &w, size_t count, const char *form)
    {
        if (w.list.size() != count)
            Fail(at_, std::string("expected \"") + form + "\"");
    }
    void NeedAtLeast(const art::Words &w, size_t count, const char *form)
    {
        if (w.list.size() < count)
            Fail(at_, std::string("expected \"") + form + "\"");
    }

    int Number(const std::string &s)
    {
        char *end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        if (s.empty() || *end != '\0' || v < -10000 || v > 10000)
            Fail(at_, "\"" + s + "\" is not a number");
        return static_cast<int>(v);
    }

    int Positive(const std::string &s)
    {
        int v = Number(s);
        if (v < 1)
            Fail(at_, "\"" + s + "\" must be at least 1");
        return v;
    }

    int Scale(const std::string &s)
    {
        int v = Positive(s);
        if (v > 16)
            Fail(at_, "a scale is 1 to 16");
        return v;
    }

    int Colour(const std::string &s, bool allowTransparent = false)
    {
        int c = s.size() == 1 ? art::ColourOfChar(s[0]) : art::kNoColour;
        if (c == art::kNoColour || (c == art::kTransparent && !allowTransparent))
            Fail(at_, "\"" + s + "\" is not a colour character");
        return c;
    }

    Ramp MakeRamp(const std::string &s)
    {
        Ramp r;
        for (char ch : s) {
            int c = art::ColourOfChar(ch);
            if (c == art::kNoColour)
                Fail(at_, std::string("'") + ch + "' in \"" + s + "\" is not a colour character");
            r.push_back(c);
        }
        return r;
    }

    void Plot(int x, int y, int colour)
    {
        if (colour >= 0 && canvas_.inside(x, y))
            canvas_.at(x, y) = static_cast<uint8_t>(colour);
    }

    static bool InEllipse(int x, int y, double cx, double cy, double rx, double ry)
    {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    }

    void AddPictureRow(Picture &pic, const std::string &row)
    {
        std::vector<int> pixels;
        for (size_t i = 0; i < row.size(); i++) {
            int c = art::ColourOfChar(row[i]);
            if (c == art::kNoColour)
                Fail(at_, std::string("'") + row[i] + "' in column " + std::to_string(i + 1) +
                              " is not a colour character");
            pixels.push_back(c);
        }
        if (!pic.rows.empty() && static_cast<int>(pixels.size()) != pic.width)
            Fail(at_, "row is " + std::to_string(pixels.size()) + " pixels wide; the picture's rows are " +
                          std::to_string(pic.width));
        pic.width = static_cast<int>(pixels.size());
        pic.rows.push_back(pixels);
    }

    void Command(const art::Words &w, const std::string &line)
    {
        const std::vector<std::string> &a = w.list;
        const std::string &cmd = a[0];
        if (cmd == "title") {
            NeedAtLeast(w, 2, "title TEXT");
            if (!keepTitle_)
                title_ = line.substr(w.starts[1]);
        } else if (cmd == "font") {
            Need(w, 2, "font FILE");
            LoadFont(a[1]);
        } else if (cmd == "fill") {
            Need(w, 2, "fill C");
            std::fill(canvas_.pixels.begin(), canvas_.pixels.end(), static_cast<uint8_t>(Colour(a[1])));
        } else if (cmd == "rect") {
            Need(w, 6, "rect C x0 y0 x1 y1");
            int c = Colour(a[1]);
            int x0 = Number(a[2]), y0 = Number(a[3]), x1 = Number(a[4]), y1 = Number(a[5]);
            for (int y = std::max(y0, 0); y < std::min(y1, kHeight); y++)
                for (int x = std::max(x0, 0); x < std::min(x1, kWidth); x++)
                    Plot(x, y, c);
        } else if (cmd == "gradient") {
            if (a.size() != 6 && !(a.size() == 7 && a[6] == "across"))
                Fail(at_, "expected \"gradient RAMP x0 y0 x1 y1 [across]\"");
            Ramp r = MakeRamp(a[1]);
            int x0 = Number(a[2]), y0 = Number(a[3]), x1 = Number(a[4]), y1 = Number(a[5]);
            bool across = a.size() == 7;
            if (x1 <= x0 || y1 <= y0)
                Fail(at_, "empty rectangle");
            for (int y = std::max(y0, 0); y < std::min(y1, kHeight); y++)
                for (int x = std::max(x0, 0); x < std::min(x1, kWidth); x++) {
                    double t = across ? (x - x0 + 0.5) / (x1 - x0) : (y - y0 + 0.5) / (y1 - y0);
                    Plot(x, y, RampColour(r, t, x, y));
                }
        } else if (cmd == "radial") {
            Need(w, 6, "radial RAMP cx cy rx ry");
            Ramp r = MakeRamp(a[1]);
            int cx = Number(a[2]), cy = Number(a[3]), rx = Positive(a[4]), ry = Positive(a[5]);
            for (int y = std::max(cy - ry, 0); y <= std::min(cy + ry, kHeight - 1); y++)
                for (int x = std::max(cx - rx, 0); x <= std::min(cx + rx, kWidth - 1); x++) {
                    double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
                    double t = std::sqrt(dx * dx + dy * dy);
                    if (t <= 1.0)
                        Plot(x, y, RampColour(r, t, x, y));
                }
        } else if (cmd == "disc" || cmd == "crescent") {
            bool crescent = cmd == "crescent";
            if (crescent)
                Need(w, 8, "crescent C cx cy rx ry dx dy");
            else
                Need(w, 6, "disc C cx cy rx ry");
            int c = Colour(a[1]);
            int cx = Number(a[2]), cy = Number(a[3]), rx = Positive(a[4]), ry = Positive(a[5]);
            int dx = crescent ? Number(a[6]) : 0, dy = crescent ? Number(a[7]) : 0;
            for (int y = std::max(cy - ry, 0); y <= std::min(cy + ry, kHeight - 1); y++)
                for (int x = std::max(cx - rx, 0); x <= std::min(cx + rx, kWidth - 1); x++)
                    if (InEllipse(x, y, cx, cy, rx, ry) &&
                        !(crescent && InEllipse(x, y, cx + dx, cy + dy, rx, ry)))
                        Plot(x, y, c);
        } else if (cmd == "poly") {
            if (a.size() < 8 || a.size() % 2 != 0)
                Fail(at_, "expected \"poly C x y x y x y ...\" (three corners or more)");
            int c = Colour(a[1]);
            std::vector<double> xs, ys;
            for (size_t i = 2; i < a.size(); i += 2) {
                xs.push_back(Number(a[i]));
                ys.push_back(Number(a[i + 1]));
            }
            FillPolygon(c, xs, ys);
        } else if (cmd == "line") {
            Need(w, 7, "line C width x0 y0 x1 y1");
            DrawLine(Colour(a[1]), Positive(a[2]), Number(a[3]), Number(a[4]), Number(a[5]), Number(a[6]));
        } else if (cmd == "stars") {
            Need(w, 8, "stars SEED COUNT RAMP x0 y0 x1 y1");
            Stars(static_cast<unsigned>(Number(a[1])), Number(a[2]), MakeRamp(a[3]), Number(a[4]),
                  Number(a[5]), Number(a[6]), Number(a[7]));
        } else if (cmd == "book") {
            Need(w, 6, "book C x y w h");
            Book(Colour(a[1]), Number(a[2]), Number(a[3]), Positive(a[4]), Positive(a[5]));
        } else if (cmd == "sprite") {
            if (a.size() != 4 && a.size() != 5)
                Fail(at_, "expected \"sprite NAME x y [scale]\"");
            auto found = pictures_.find(a[1]);
            if (found == pictures_.end())
                Fail(at_, "no picture named \"" + a[1] + "\" before this line");
            int scale = a.size() == 5 ? Scale(a[4]) : 1;
            const Picture &pic = found->second;
            int x0 = Number(a[2]), y0 = Number(a[3]);
            for (size_t y = 0; y < pic.rows.size(); y++)
                for (int x = 0; x < pic.width; x++)
                    for (int s = 0; s < scale * scale; s++)
                        Plot(x0 + x * scale + s % scale, y0 + static_cast<int>(y) * scale + s / scale,
                             pic.rows[y][static_cast<size_t>(x)]);
        } else if (cmd == "text") {
            NeedAtLeast(w, 9, "text RAMP EDGE OUTLINE SHADOW x y scale TEXT");
            std::string text = line.substr(w.starts[8]);
            size_t pos = text.find("$title");
            if (pos != std::string::npos)
                text.replace(pos, 6, title_);
            bool centre = a[5] == "c";
            Text(MakeRamp(a[1]), Colour(a[2], true), Colour(a[3], true), Colour(a[4], true), centre,
                 centre ? 0 : Number(a[5]), Number(a[6]), Scale(a[7]), text);
        } else {
            Fail(at_, "unknown command \"" + cmd + "\"");
        }
    }

    void FillPolygon(int c, const std::vector<double> &xs, const std::vector<double> &ys)
    {
        double top = *std::min_element(ys.begin(), ys.end());
        double bottom = *std::max_element(ys.begin(), ys.end());
        size_t n = xs.size();
        int first = std::max(static_cast<int>(std::floor(top)), 0);
        int last = std::min(static_cast<int>(std::ceil(bottom)), kHeight - 1);
        for (int y = first; y <= last; y++) {
            double sy = y + 0.5;
            std::vector<double> cross;
            for (size_t i = 0; i < n; i++) {
                size_t j = (i + 1) % n;
                if ((ys[i] <= sy) != (ys[j] <= sy))
                    cross.push_back(xs[i] + (sy - ys[i]) * (xs[j] - xs[i]) / (ys[j] - ys[i]));
            }
            std::sort(cross.begin(), cross.end());
            for (size_t k = 0; k + 1 < cross.size(); k += 2)
                for (int x = std::max(static_cast<int>(std::ceil(cross[k] - 0.5)), 0);
                     x <= std::min(static_cast<int>(std::floor(cross[k + 1] - 0.5)), kWidth - 1); x++)
                    Plot(x, y, c);
        }
    }

    void DrawLine(int c, int width, int x0, int y0, int x1, int y1)
    {
        double r = width / 2.0;
        int left = std::max(std::min(x0, x1) - width, 0), right = std::min(std::max(x0, x1) + width, kWidth - 1);
        int top = std::max(std::min(y0, y1) - width, 0), bottom = std::min(std::max(y0, y1) + width, kHeight - 1);
        double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
        for (int y = top; y <= bottom; y++)
            for (int x = left; x <= right; x++) {
                double t = len2 > 0 ? std::clamp(((x - x0) * vx + (y - y0) * vy) / len2, 0.0, 1.0) : 0.0;
                double dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
                if (dx * dx + dy * dy <= r * r)
                    Plot(x, y, c);
            }
    }

    void Stars(unsigned seed, int count, const Ramp &ramp, int x0, int y0, int x1, int y1)
    {
        if (x1 <= x0 || y1 <= y0 || count < 0)
            Fail(at_, "empty rectangle");
        unsigned state = seed;
        auto next = [&state](int n) {
            state = state * 1103515245u + 12345u;
            return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
        };
        for (int i = 0; i < count; i++) {
            int x = x0 + next(x1 - x0), y = y0 + next(y1 - y0);
            size_t k = static_cast<size_t>(next(static_cast<int>(ramp.size())));
            Plot(x, y, ramp[k]);
            if (k == 0 && next(3) == 0) {
                int arm = ramp.size() > 1 ? ramp.back() : ramp[0];
                Plot(x - 1, y, arm);
                Plot(x + 1, y, arm);
                Plot(x, y - 1, arm);
                Plot(x, y + 1, arm);
            }
        }
    }

    static int Lighter(int c)
    {
        static const int light[16] = {8, 9, 10, 11, 12, 13, 14, 15, 7, 15, 15, 15, 15, 15, 15, 15};
        return light[c];
    }
    static int Darker(int c)
    {
        static const int dark[16] = {0, 0, 0, 0, 0, 0, 0, 8, 0, 1, 2, 3, 4, 5, 6, 7};
        return dark[c];
    }

    // A book seen from its spine: standing when it is taller than wide,
    // lying otherwise. Light falls from the top left.
    void Book(int c, int x, int y, int w, int h)
    {
        bool lying = w > h;
        int along = lying ? w : h, across = lying ? h : w;
        int band = c == 14 ? 6 : 14;
        for (int i = 0; i < along; i++)
            for (int j = 0; j < across; j++) {
                int colour = c;
                if (i == 0 || j == 0 || i == along - 1 || j == across - 1)
                    colour = 0;
                else if (j == 1)
                    colour = Lighter(c);
                else if (j >= across - 2 - (across >= 12 ? 1 : 0))
                    colour = Darker(c);
                else if (i == 4 || i == along - 5)
                    colour = band;
                else if (along >= 40 && across >= 9 && i >= along / 3 && i < along / 3 + 8 &&
                         std::abs(2 * j - across + 1) <= 3)
                    colour = band;
                Plot(lying ? x + i : x + j, lying ? y + j : y + i, colour);
            }
    }

    void LoadFont(const std::string &name)
    {
        std::string path = name;
        size_t slash = file_.find_last_of('/');
        if (!name.empty() && name[0] != '/' && slash != std::string::npos)
            path = file_.substr(0, slash + 1) + name;
        std::string text, error;
        if (!art::ReadTextFile(path, text, error))
            Fail(at_, error);
        font_ = Font{};
        Glyph *glyph = nullptr;
        std::vector<std::string> lines = art::SplitLines(text);
        Where where{path, 0};
        for (size_t n = 0; n < lines.size(); n++) {
            where.line = static_cast<int>(n) + 1;
            std::string line = art::Trim(lines[n]);
            if (line.empty() || line[0] == ';')
                continue;
            art::Words w = art::SplitWords(line);
            if (w.list[0] == "height" && w.list.size() == 2) {
                font_.height = std::atoi(w.list[1].c_str());
                if (font_.height < 1 || font_.height > 64)
                    Fail(where, "height must be 1 to 64");
            } else if (w.list[0] == "glyph" && w.list.size() == 2) {
                if (font_.height == 0)
                    Fail(where, "\"height N\" must come before the first glyph");
                if (glyph && static_cast<int>(glyph->rows.size()) != font_.height)
                    Fail(where, "the glyph before this line has " + std::to_string(glyph->rows.size()) +
                                    " rows, not " + std::to_string(font_.height));
                const std::string &name2 = w.list[1];
                char ch = name2 == "space" ? ' ' : name2.size() == 1 ? name2[0] : '\0';
                if (ch == '\0')
                    Fail(where, "a glyph is one character or \"space\"");
                if (font_.glyphs.count(ch))
                    Fail(where, "glyph \"" + name2 + "\" is defined twice");
                glyph = &font_.glyphs[ch];
            } else if (w.list.size() == 1 && glyph) {
                if (line.find_first_not_of("#.") != std::string::npos)
                    Fail(where, "glyph rows hold only '#' and '.'");
                if (static_cast<int>(glyph->rows.size()) == font_.height)
                    Fail(where, "too many rows for this glyph");
                if (!glyph->rows.empty() && static_cast<int>(line.size()) != glyph->width)
                    Fail(where, "rows of one glyph must be equally wide");
                glyph->width = static_cast<int>(line.size());
                glyph->rows.push_back(line);
            } else {
                Fail(where, "expected \"height N\", \"glyph X\" or a glyph row");
            }
        }
        if (glyph && static_cast<int>(glyph->rows.size()) != font_.height)
            Fail(where, "the last glyph has too few rows");
        if (font_.glyphs.empty())
            Fail(where, "no glyphs");
    }

    void Text(const Ramp &ramp, int edge, int outline, int shadow, bool centre, int x, int y, int scale,
              const std::string &text)
    {
        if (font_.glyphs.empty())
            Fail(at_, "no font loaded (\"font FILE\")");
        // Lay the glyphs out at their own size, one column apart, with room
        // around them for the smoothing, the outline and the shadow.
        int width = 0;
        for (char ch : text) {
            auto g = font_.glyphs.find(ch);
            if (g == font_.glyphs.end())
                Fail(at_, std::string("the font has no glyph for '") + ch + "'");
            width += g->second.width + 1;
        }
        const int pad = 2;
        Mask small(width + 2 * pad, font_.height + 2 * pad);
        int pen = pad;
        for (char ch : text) {
            const Glyph &g = font_.glyphs.at(ch);
            for (int r = 0; r < font_.height; r++)
                for (int c = 0; c < g.width; c++)
                    if (g.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#')
                        small.set(pen + c, pad + r);
            pen += g.width + 1;
        }
        Mask ink = Enlarge(small, scale);
        int ring = std::max(1, scale / 2);
        Mask outer = Grow(ink, ring);
        int shift = std::max(1, scale / 2 + 1);
        int inkTop = ink.height, inkBottom = 0;
        for (int yy = 0; yy < ink.height; yy++)
            for (int xx = 0; xx < ink.width; xx++)
                if (ink.get(xx, yy)) {
                    inkTop = std::min(inkTop, yy);
                    inkBottom = std::max(inkBottom, yy);
                }
        int left = centre ? (kWidth - ink.width) / 2 : x - pad * scale;
        int top = y - pad * scale;
        int bevel = std::max(1, scale / 3);
        for (int yy = 0; yy < ink.height + shift; yy++)
            for (int xx = 0; xx < ink.width + shift; xx++) {
                int px = left + xx, py = top + yy;
                if (ink.get(xx, yy)) {
                    bool rim = false;
                    for (int k = 1; k <= bevel; k++)
                        rim = rim || !ink.get(xx, yy - k) || !ink.get(xx - k, yy);
                    double t = double(yy - inkTop) / std::max(1, inkBottom - inkTop);
                    Plot(px, py, rim && edge >= 0 ? edge : RampColour(ramp, t, px, py));
                } else if (outer.get(xx, yy)) {
                    Plot(px, py, outline);
                } else if (outer.get(xx - shift, yy - shift)) {
                    Plot(px, py, shadow);
                }
            }
    }

    std::string file_;
    std::string title_;
    bool keepTitle_;
    art::Image canvas_;
    Where at_;
    Font font_;
    std::map<std::string, Picture> pictures_;
};

// The picture stretched to the 4:3 shape the monitor gives it.
art::Image MonitorShape(const art::Image &image)
{
    art::Image out(image.width, image.height * 48 / 35);
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++)
            out.at(x, y) = image.at(x, y * image.height / out.height);
    return out;
}

int Usage()
{
    std::fprintf(stderr, "usage: pcxgen [--title TEXT] [--png PREVIEW.png] [--aspect] SCENE OUT.PCX\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string title, pngPath;
    bool aspect = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (a == "--png" && i + 1 < argc)
            pngPath = argv[++i];
        else if (a == "--aspect")
            aspect = true;
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            files.push_back(a);
    }
    if (files.size() != 2)
        return Usage();

    std::string text, error;
    if (!art::ReadTextFile(files[0], text, error)) {
        std::fprintf(stderr, "pcxgen: %s\n", error.c_str());
        return 1;
    }
    Scene scene(files[0], title);
    try {
        scene.Run(text);
    } catch (const SceneError &e) {
        std::fprintf(stderr, "pcxgen: %s\n", e.message.c_str());
        return 1;
    }
    if (!art::WriteBinaryFile(files[1], art::EncodePcx(scene.canvas()), error) ||
        (!pngPath.empty() &&
         !art::WritePng(pngPath, aspect ? MonitorShape(scene.canvas()) : scene.canvas(), 1, error))) {
        std::fprintf(stderr, "pcxgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
