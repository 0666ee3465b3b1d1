#pragma once
#include <string>
#include <string_view>

// The text encoding of ISO 10303-21 strings: the directives \X\, \X2\, \X4\, \S\ and \P.\ against UTF-8.
class StepStrings
{
public:
    // The UTF-8 text of a string's content as it stands between the quotes (with '' still doubled).
    // Bytes above 127 that do not form UTF-8 are taken as ISO 8859-1.
    static std::string Decode(std::string_view raw);

    // The quoted ISO 10303-21 form of a UTF-8 text; every byte written is a printable ASCII character.
    static void Encode(std::string_view text, std::string& out);

    // ASCII case changes of names.
    static std::string Upper(std::string_view text);
    static std::string Lower(std::string_view text);
    static char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    static char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    static void AppendUtf8(char32_t code, std::string& out);
    // Length of the UTF-8 sequence at the start of text and its code point; 0 when it is not UTF-8.
    static std::size_t ReadUtf8(std::string_view text, char32_t& code);
};
