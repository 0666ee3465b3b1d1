#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Attribute values of TSL elements: escaped on write so that every value, line ends included, reads back
// unchanged.
class ZynTSLXml
{
public:
    ZynTSLXml() = delete;
    // Every '&' and the characters XML attribute values cannot hold as they are become references; line
    // feeds and carriage returns too, so a value never spreads over lines.
    static std::string Escape(const std::string& value);
    // True for ASCII text without a character Escape replaces: written as it is, unless a trace of the
    // escaping or of the encoding wants to see it.
    static bool IsPlain(std::string_view value) { return !HasSpecialByte(value.data(), value.size()); }
    // Copies the piece into room of its size.
    static void CopyPiece(char* room, std::string_view piece)
    {
        std::memcpy(room, piece.data(), piece.size());
    }
    // Turns the five named references and numeric references back into characters. A numeric reference
    // above 127 becomes UTF-8 when utf8 is set, else its byte when below 256; anything else stays as it is.
    static std::string Unescape(const std::string& value, bool utf8);

private:
    // One table look-up per byte.
    static bool HasSpecialByte(const char* text, std::size_t size);
};
