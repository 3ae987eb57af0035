// HTML character references, as Open Trivia DB and Moodle's HTML texts use them.
#include <cstring>
#include <string>

#include "tools/mwdlib/import.h"
#include "tools/mwdlib/text.h"

namespace mwt {

namespace {

// The entities of HTML 4 from U+00A0 to U+00FF, in code point order.
const char *const kLatin1[96] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
    "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
    "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute",
    "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash",
    "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
    "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
    "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
    "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

// Greek capitals from U+0391 (U+03A2 has no letter) and small letters from U+03B1.
const char *const kGreek[25] = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu",
    "Nu", "Xi", "Omicron", "Pi", "Rho", nullptr, "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega",
};

// Pairs an entity name with its code point, for the entities that lie outside the two runs that
// the positional tables cover.
struct Named {
    const char *name;
    uint32_t cp;
};

// These are searched in order after the Latin-1 and Greek tables, and the first entry whose name
// matches gives the code point.
const Named kOther[] = {
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62}, {"OElig", 338}, {"oelig", 339},
    {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376}, {"fnof", 402}, {"circ", 710}, {"tilde", 732},
    {"sigmaf", 962}, {"thetasym", 977}, {"upsih", 978}, {"piv", 982}, {"ensp", 8194}, {"emsp", 8195},
    {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206}, {"rlm", 8207}, {"ndash", 8211},
    {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221},
    {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"bull", 8226}, {"hellip", 8230},
    {"permil", 8240}, {"prime", 8242}, {"Prime", 8243}, {"lsaquo", 8249}, {"rsaquo", 8250},
    {"oline", 8254}, {"frasl", 8260}, {"euro", 8364}, {"image", 8465}, {"weierp", 8472}, {"real", 8476},
    {"trade", 8482}, {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595},
    {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658}, {"dArr", 8659},
    {"hArr", 8660}, {"forall", 8704}, {"part", 8706}, {"exist", 8707}, {"empty", 8709}, {"nabla", 8711},
    {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721}, {"minus", 8722},
    {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734}, {"ang", 8736}, {"and", 8743},
    {"or", 8744}, {"cap", 8745}, {"cup", 8746}, {"int", 8747}, {"there4", 8756}, {"sim", 8764},
    {"cong", 8773}, {"asymp", 8776}, {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805},
    {"sub", 8834}, {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

// Tries the Latin-1 table, then the Greek one, then kOther, comparing names case-sensitively, so
// "Auml" and "auml" give different letters. In the first two tables the index gives the code
// point: "copy" sits at index 9, so it gives 0xA0 + 9 = 0xA9.
bool Lookup(const std::string &name, uint32_t &cp)
{
    for (int i = 0; i < 96; i++)
        if (name == kLatin1[i]) {
            cp = 0xA0 + static_cast<uint32_t>(i);
            return true;
        }
    // Each Greek entry serves both cases at the same index, the small letters lying at U+03B1
    // onward. "sigma" at index 18 gives 0x3B1 + 18 = 0x3C3. The null at 17 skips both U+03A2 and
    // U+03C2, and the latter is reached through "sigmaf" in kOther.
    for (int i = 0; i < 25; i++) {
        if (!kGreek[i])
            continue;
        std::string lower = kGreek[i];
        // Only the first letter needs lowering, since the rest of each Greek name is already
        // small. This relies on every entry starting with an ASCII capital.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        if (name == kGreek[i]) {
            cp = 0x391 + static_cast<uint32_t>(i);
            return true;
        }
        if (name == lower) {
            cp = 0x3B1 + static_cast<uint32_t>(i);
            return true;
        }
    }
    for (const Named &n : kOther)
        if (name == n.name) {
            cp = n.cp;
            return true;
        }
    return false;
}

}  // namespace

// Copies the text byte by byte. At each '&' it tries to read a reference up to the next ';' and,
// when that names a character, appends the character's UTF-8 form in its place. Anything it cannot
// read is copied unchanged.
std::string DecodeHtmlEntities(const std::string &text, std::string *unknown)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        size_t semi = text.find(';', i + 1);
        // The ';' must come within 12 bytes of the '&', so a name has at most 11 characters. A
        // lone '&' such as "salt & pepper;" is copied as it is, rather than swallowing the text up
        // to a distant ';'.
        if (semi == std::string::npos || semi - i > 12) {
            out += text[i++];
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        uint32_t cp = 0;
        bool ok = false;
        // A numeric reference, decimal as "#65" or hexadecimal as "#x41".
        if (name.size() >= 2 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits = name.substr(hex ? 2 : 1);
            // Limiting the digits to 7 keeps stoul far from overflow. Larger values that pass this
            // test are then rejected by the range check below.
            ok = !digits.empty() && digits.size() <= 7 &&
                 digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos;
            if (ok) {
                cp = static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
                // Zero, values past U+10FFFF and surrogate halves are refused, because they have
                // no UTF-8 form of their own.
                ok = cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
            }
        } else {
            ok = Lookup(name, cp);
        }
        // Only the '&' is copied here. The name and ';' follow as plain bytes on later passes, so
        // "&foo;" comes out exactly as written.
        if (!ok) {
            // Only the first unreadable reference is reported, whether it is named or numeric.
            if (unknown && unknown->empty())
                *unknown = "&" + name + ";";
            out += text[i++];
            continue;
        }
        AppendUtf8(out, cp);
        i = semi + 1;
    }
    return out;
}

}  // namespace mwt
