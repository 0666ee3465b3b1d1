#pragma once
#include "ZynTSLXml.h"
#include <algorithm>
#include <string>
#include <string_view>

// Writes the TSL elements of the file: the opening line with the type and the id, a line per attribute
// (two blanks, the name, '=' and the value in quotes), the closing line. Every entity, relation and
// carried entity the file holds goes through it. The sink takes texts one after the other (PutAll): the
// output file's element, or a text (ZynTSLElementText). Values are given as they are written:
// escaped and encoded by the caller where they are not plain.
template <typename Sink> class ZynTSLElementWriter
{
public:
    explicit ZynTSLElementWriter(Sink& sink) : mSink(sink) {}

    // The id in pieces: mostly "ID" and the digits.
    template <typename... Id> void Open(std::string_view type, const Id&... id)
    {
        mSink.PutAll(std::string_view("<"), type, std::string_view(" x-id=\""), std::string_view(id)...,
                     std::string_view("\"\n"));
    }
    // The value in pieces: an Obid is "#" and the id, a reference "ID" and the id.
    template <typename... Value> void Attribute(std::string_view name, const Value&... value)
    {
        mSink.PutAll(std::string_view("  "), name, std::string_view("=\""), std::string_view(value)...,
                     std::string_view("\"\n"));
    }
    // A list's or matrix's container reference: the name with "-r" and the container's id.
    void Reference(std::string_view name, std::string_view id)
    {
        mSink.PutAll(std::string_view("  "), name, std::string_view("-r=\"ID"), id, std::string_view("\"\n"));
    }
    void Close() { mSink.PutAll(std::string_view("/>\n")); }

private:
    Sink& mSink;
};

// A sink that puts the texts into a string's room: only its first used characters are written; the room
// grows only when a text does not fit.
struct ZynTSLElementText
{
    std::string& room;
    std::size_t used = 0;

    template <typename... Texts> void PutAll(const Texts&... texts)
    {
        const std::size_t size = (texts.size() + ...);
        if (used + size > room.size())
            room.resize(std::max(used + size, 2 * room.size()));
        char* at = room.data() + used;
        ((ZynTSLXml::CopyPiece(at, texts), at += texts.size()), ...);
        used += size;
    }
    std::string_view View() const { return {room.data(), used}; }
};
