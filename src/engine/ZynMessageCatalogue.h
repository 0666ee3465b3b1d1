#pragma once
#include "ZynError.h"
#include <string>
#include <vector>

// The numbered messages of the program: severity, return-code key and format of each entry. A reported
// message is printed between two star rulers on the file log and on the console log.
class ZynMessageCatalogue
{
public:
    static constexpr int COUNT = 64;

    ZynMessageCatalogue();

    // Fills the entry's format with the texts (up to the first null) and prints it; an Error entry raises
    // the program return code. Numbers outside the catalogue report nothing.
    static void Report(const ZynMessageCatalogue& catalogue, int number, const char* text1 = nullptr,
                       const char* text2 = nullptr, const char* text3 = nullptr, const char* text4 = nullptr,
                       const char* text5 = nullptr);
    static void Print(const std::string& text);

    const ZynError& GetEntry(int number) const { return mEntries.at(number); }

private:
    std::vector<ZynError> mEntries;
};

// The one message catalogue of the program.
extern ZynMessageCatalogue gMessageCatalogue;
