#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    static bool IsPlain(std::string_view value)
    {
        const char* text = value.data();
        const std::size_t size = value.size();
#if defined(__SSE2__)
        // Sixteen bytes at a time; the last block and shorter texts are read as overlapping words, so no
        // byte outside the text is read. Asked for every value written: no call for the common sizes.
        if (size >= 16)
        {
            for (std::size_t at = 0; at + 16 <= size; at += 16)
                if (HasSpecialByte(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at))))
                    return false;
            return !HasSpecialByte(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + size - 16)));
        }
        if (size >= 8)
            return !HasSpecialByte(TwoWords<uint64_t>(text, text + size - 8));
        if (size >= 4)
            return !HasSpecialByte(TwoWords<uint32_t>(text, text + size - 4));
        // One to three bytes: the first, the middle and the last are all of them.
        if (size != 0)
            return !HasSpecialByte(BytesOf(text[0], text[size / 2], text[size - 1]));
        return true;
#endif
        return !HasSpecialByte(text, size);
    }
    // An attribute's line as an element holds it: two blanks, the name, '=' and the value in quotes, a line
    // end. PutAttributeLine writes it, value as it is, into room of AttributeLineSize bytes.
    static std::size_t AttributeLineSize(std::string_view name, std::string_view value)
    {
        return name.size() + value.size() + 6;
    }
    [[gnu::always_inline]] static void PutAttributeLine(char* room, std::string_view name,
                                                        std::string_view value)
    {
        PutLine<false>(room, name, value);
    }
    // PutAttributeLine for a value that is plain: true when it is, with the line in the room; false, the room
    // holding anything, when the value must be escaped. Each of the value's bytes is read once for both.
    [[gnu::always_inline]] static bool PutPlainAttributeLine(char* room, std::string_view name,
                                                             std::string_view value)
    {
        return PutLine<true>(room, name, value);
    }
    // Copies the piece to the room. The pieces of an element (names, ids, short values) are mostly a few
    // bytes long: up to 32 are copied in two overlapping moves, without a library call or a call of its own.
    [[gnu::always_inline]] static void CopyPiece(char* room, std::string_view piece)
    {
        const char* from = piece.data();
        const std::size_t size = piece.size();
        if (size >= 8)
        {
            if (size <= 16)
                CopyEnds<uint64_t>(room, from, size);
            else if (size <= 32)
                CopyEnds<Block16>(room, from, size);
            else
                std::memcpy(room, from, size);
        }
        else if (size >= 4)
            CopyEnds<uint32_t>(room, from, size);
        else if (size != 0)
        {
            // One to three bytes: the first, the middle and the last.
            room[0] = from[0];
            room[size / 2] = from[size / 2];
            room[size - 1] = from[size - 1];
        }
    }
    // Turns the five named references and numeric references back into characters. A numeric reference
    // above 127 becomes UTF-8 when utf8 is set, else its byte when below 256; anything else stays as it is.
    static std::string Unescape(const std::string& value, bool utf8);

    // CopyPiece and IsPlain at once: the piece is copied, plain or not, and the answer is whether it is
    // plain.
    [[gnu::always_inline]] static bool CopyIfPlain(char* room, std::string_view piece)
    {
#if defined(__SSE2__)
        const char* from = piece.data();
        const std::size_t size = piece.size();
        if (size >= 8)
        {
            if (size <= 16)
                return !HasSpecialByte(CopyEndWords<uint64_t>(room, from, size));
            if (size <= 32)
            {
                const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
                const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + size - 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(room), first);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(room + size - 16), last);
                return _mm_movemask_epi8(_mm_or_si128(SpecialBytes(first), SpecialBytes(last))) == 0;
            }
        }
        else if (size >= 4)
            return !HasSpecialByte(CopyEndWords<uint32_t>(room, from, size));
        else if (size != 0)
        {
            const char first = from[0];
            const char middle = from[size / 2];
            const char last = from[size - 1];
            room[0] = first;
            room[size / 2] = middle;
            room[size - 1] = last;
            return !HasSpecialByte(BytesOf(first, middle, last));
        }
        else
            return true;
#endif
        if (!IsPlain(piece))
            return false;
        std::memcpy(room, piece.data(), piece.size());
        return true;
    }

private:
    // An attribute line; onlyPlain: false, and the line left unfinished, when the value is not plain.
    template <bool onlyPlain>
    [[gnu::always_inline]] static bool PutLine(char* room, std::string_view name, std::string_view value)
    {
        room[0] = ' ';
        room[1] = ' ';
        CopyPiece(room + 2, name);
        char* end = room + 2 + name.size();
        end[0] = '=';
        end[1] = '"';
        if constexpr (onlyPlain)
        {
            if (!CopyIfPlain(end + 2, value))
                return false;
        }
        else
            CopyPiece(end + 2, value);
        end += 2 + value.size();
        end[0] = '"';
        end[1] = '\n';
        return true;
    }
    // One table look-up per byte.
    static bool HasSpecialByte(const char* text, std::size_t size);
#if defined(__SSE2__)
    // Whether any of sixteen bytes is one Escape replaces or not ASCII. Pairs of special characters one bit
    // apart are found with one comparison each: tab and carriage return, '&' and '\'', '<' and '>'.
    static bool HasSpecialByte(__m128i bytes)
    {
        return _mm_movemask_epi8(SpecialBytes(bytes)) != 0;
    }
    // The top bit of each byte tells whether it is special.
    static __m128i SpecialBytes(__m128i bytes)
    {
        const auto is = [](__m128i value, char c) { return _mm_cmpeq_epi8(value, _mm_set1_epi8(c)); };
        const auto with = [](__m128i value, char bit) { return _mm_or_si128(value, _mm_set1_epi8(bit)); };
        const __m128i lineEnds = _mm_or_si128(is(with(bytes, 4), '\r'), is(bytes, '\n'));
        const __m128i quotes = _mm_or_si128(is(bytes, '"'), is(with(bytes, 1), '\''));
        const __m128i found = _mm_or_si128(_mm_or_si128(lineEnds, quotes), is(with(bytes, 2), '>'));
        // Bytes from 0x80 up have their top bit set.
        return _mm_or_si128(found, bytes);
    }
    // Copies a piece of sizeof(Word) to twice that many bytes as CopyEnds does, and gives the two words read
    // for the check of its bytes.
    template <typename Word> static __m128i CopyEndWords(char* room, const char* from, std::size_t size)
    {
        const auto [first, last] = CopyEnds<Word>(room, from, size);
        return WordsOf(first, last);
    }
    template <typename Word> static __m128i TwoWords(const char* first, const char* second)
    {
        Word a;
        Word b;
        std::memcpy(&a, first, sizeof a);
        std::memcpy(&b, second, sizeof b);
        return WordsOf(a, b);
    }
    // Three bytes and thirteen zeros, which are plain.
    static __m128i BytesOf(char first, char middle, char last)
    {
        return _mm_cvtsi32_si128(
            static_cast<int>(static_cast<unsigned char>(first) |
                             static_cast<unsigned>(static_cast<unsigned char>(middle)) << 8 |
                             static_cast<unsigned>(static_cast<unsigned char>(last)) << 16));
    }
    template <typename Word> static __m128i WordsOf(Word a, Word b)
    {
        if constexpr (sizeof(Word) == 8)
            return _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
        else
            return _mm_set_epi32(0, 0, static_cast<int>(b), static_cast<int>(a));
    }
#endif
    struct Block16
    {
        char bytes[16];
    };
    // The first and the last sizeof(Word) bytes of a piece of sizeof(Word) to twice that many; gives the
    // two words it copied.
    template <typename Word>
    static std::pair<Word, Word> CopyEnds(char* room, const char* from, std::size_t size)
    {
        Word first;
        Word last;
        std::memcpy(&first, from, sizeof first);
        std::memcpy(&last, from + size - sizeof last, sizeof last);
        std::memcpy(room, &first, sizeof first);
        std::memcpy(room + size - sizeof last, &last, sizeof last);
        return {first, last};
    }
};
