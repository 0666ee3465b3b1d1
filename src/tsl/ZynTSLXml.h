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
    // An attribute's line as an element holds it: two blanks, the name, '=' and the value in quotes, a line
    // end. PutAttributeLine writes it, value as it is, into room of AttributeLineSize bytes.
    static std::size_t AttributeLineSize(std::string_view name, std::string_view value)
    {
        return name.size() + value.size() + 6;
    }
    static void PutAttributeLine(char* room, std::string_view name, std::string_view value)
    {
        PutLine(room, name, value);
    }
    // PutAttributeLine for a value that is plain: true when it is, with the line in the room; false, the room
    // left as it was, when the value must be escaped.
    static bool PutPlainAttributeLine(char* room, std::string_view name, std::string_view value)
    {
        if (!IsPlain(value))
            return false;
        PutLine(room, name, value);
        return true;
    }
    static void CopyPiece(char* room, std::string_view piece)
    {
        std::memcpy(room, piece.data(), piece.size());
    }
    // Turns the five named references and numeric references back into characters. A numeric reference
    // above 127 becomes UTF-8 when utf8 is set, else its byte when below 256; anything else stays as it is.
    static std::string Unescape(const std::string& value, bool utf8);

    // CopyPiece and IsPlain at once: the piece is copied when it is plain, and the answer is whether it is.
    static bool CopyIfPlain(char* room, std::string_view piece)
    {
        if (!IsPlain(piece))
            return false;
        CopyPiece(room, piece);
        return true;
    }

private:
    static void PutLine(char* room, std::string_view name, std::string_view value)
    {
        room[0] = ' ';
        room[1] = ' ';
        CopyPiece(room + 2, name);
        char* end = room + 2 + name.size();
        end[0] = '=';
        end[1] = '"';
        CopyPiece(end + 2, value);
        end += 2 + value.size();
        end[0] = '"';
        end[1] = '\n';
    }
    // One table look-up per byte.
    static bool HasSpecialByte(const char* text, std::size_t size);
};
