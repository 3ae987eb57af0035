// Character classes of the "C" locale for the game's text rules (typed
// answers, humour rules): bytes from 128 up belong to none, whatever the
// host's locale says.
#pragma once

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsAlnum(char c)
{
    return IsLetter(c) || IsDigit(c);
}
inline bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool IsPunct(char c)
{
    return c > ' ' && c < 127 && !IsLetter(c) && !IsDigit(c);
}
inline char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
