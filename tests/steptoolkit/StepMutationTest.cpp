#include "StepTestSupport.h"

#include "StepP21Reader.h"
#include "StepP21Writer.h"

#include <fstream>
#include <random>
#include <sstream>

namespace
{
// One random change: a byte replaced by a character that matters to the scanner, a run deleted or
// repeated, or the text cut short.
std::string Mutate(std::string text, std::mt19937& random)
{
    static const std::string kSpecial = "#=();,'\"$*.\\/EX0129-+\x01\xff(((";
    std::uniform_int_distribution<std::size_t> anywhere(0, text.size() - 1);
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !text.empty(); ++i)
    {
        std::size_t at = anywhere(random) % text.size();
        switch (random() % 5)
        {
        case 0:
            text[at] = kSpecial[random() % kSpecial.size()];
            break;
        case 1:
            text.erase(at, 1 + random() % 40);
            break;
        case 2:
            text.insert(at, text.substr(at, 1 + random() % 200));
            break;
        case 3:
            text.resize(at);
            break;
        default:
            text.insert(at, 1, kSpecial[random() % kSpecial.size()]);
            break;
        }
    }
    return text;
}
} // namespace

// Mutated real files give a scanner code, never a crash or a read past the end (the sanitizer build
// checks the latter); what reads is written back.
TEST_F(StepToolkitTest, MutatedSamplesGiveACode)
{
    std::mt19937 random(20261213);
    int read = 0;
    for (const std::string& name : SampleNames())
    {
        const std::string original = FileText(SamplePath(name));
        ASSERT_FALSE(original.empty()) << name;
        for (int round = 0; round < 150; ++round)
        {
            const std::string text = Mutate(original, random);
            StepModel model;
            int code = StepP21Reader::Read(text, model);
            ASSERT_TRUE(code == SC_OK || code == SC_ILLEGAL_CHARACTER || code == SC_SYNTAX_ERROR ||
                        code == SC_TOO_MANY_UNKNOWN)
                << name << " round " << round << " code " << code;
            if (code != SC_OK)
                continue;
            ++read;
            EXPECT_EQ(StepP21Writer::Write(model, temp.File("mutated.stp")), FM_OK)
                << name << " round " << round;
        }
    }
    EXPECT_GT(read, 0) << "some mutations keep a file readable";
}
