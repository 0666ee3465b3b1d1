// The duplicate check reads the list from its end and notes for the node scan, of each place, the name's
// hash, whether another node bears the id and whether the part number is plain, and where the first
// unsupported suffix lies. The notes must be those a plain look at every node in list order gives.
#include "AsmPrepTestSupport.h"
#include "ZynOptionList.h"
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
// What follows the last dot after the last separator is one of none, zip, prt and jt.
bool SupportedSuffix(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t separator = name.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot))
        return true;
    const std::string suffix = name.substr(dot + 1);
    return suffix.empty() || suffix == "zip" || suffix == "prt" || suffix == "jt";
}

class AsmStructFileNameNotesTest : public rootstest::AsmPrepTest
{
protected:
    // About 30 nodes over a few names, supported or not, and none; some ids of their own, some part numbers
    // with a character the option names, some places emptied.
    void Build(std::mt19937& random)
    {
        main->Clear();
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        const char* names[] = {"a.prt", "b.prt", "c.igs", "d.jt", "e.zip", "f.CATPart", "g", "/NULL", ""};
        const char* partNumbers[] = {"P", "P/1", "P:2", "Q#3", "R*", "S"};
        const char* ids[] = {"a.prt", "b.prt", "x.prt", ""};
        // No unsupported name, one last, or any anywhere.
        const size_t supportedOnly = pick(4);
        std::vector<AsmNode*> products{Add("root.prt", PRODUCT, "ROOT")};
        const size_t count = 2 + pick(40);
        for (size_t i = 1; i < count; ++i)
        {
            size_t name = pick(std::size(names));
            if (supportedOnly == 0 && (name == 2 || name == 5))
                name = 0;
            const bool placeholder = std::string(names[name]) == "/NULL";
            AsmNode* node =
                Add(placeholder ? "n.prt" : names[name], i % 5 == 0 ? PRODUCT : PART,
                    partNumbers[pick(std::size(partNumbers))], "/data/f" + std::to_string(pick(3)));
            if (placeholder)
                node->SetExternalName("/NULL", 0);
            if (pick(4) == 0)
                node->SetId(ids[pick(std::size(ids))]);
            Link(products[pick(products.size())], node);
            if (node->IsClass(AsmNode::ASMNODE_NXPROD))
                products.push_back(node);
        }
        if (supportedOnly == 1)
            Add("last.stp", PLAIN, "LAST");
        if (pick(3) == 0 && main->GetNodes().size() > 2)
            main->RemoveNode(main->GetNodes()[1 + pick(main->GetNodes().size() - 1)], 0);
    }
};
} // namespace

TEST_F(AsmStructFileNameNotesTest, TheNotesAreThoseOfAPlainLookAtEveryNode)
{
    const std::string option = ZynOptionList::Text("RoxLumenInvalidPNChars", "/\\!:*");
    std::mt19937 random(59);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string invalid = round % 3 == 0 ? "#" : "/\\!:*";
        SetOption("RoxLumenInvalidPNChars", invalid);
        Build(random);
        AsmStructUtils::CheckDuplicateFileNames(main);
        const AsmStructUtils::FileNameNotes* notes = AsmStructUtils::KeptFileNameNotes(*main);
        ASSERT_NE(notes, nullptr);
        const std::vector<AsmNode*>& nodes = main->GetNodes();
        ASSERT_EQ(notes->sharedIds.size(), nodes.size());
        ASSERT_EQ(notes->plainProductIds.size(), nodes.size());
        size_t firstUnsupported = AsmStructUtils::FileNameNotes::kNone;
        for (size_t at = 0; at < nodes.size(); ++at)
        {
            const AsmNode* node = nodes[at];
            if (!node)
                continue;
            const std::string& name = node->ExternalName();
            if (firstUnsupported == AsmStructUtils::FileNameNotes::kNone && !SupportedSuffix(name))
                firstUnsupported = at;
            const bool plain = node->ProductIdentifier().find_first_of(invalid) == std::string::npos;
            EXPECT_EQ(notes->plainProductIds[at] != 0, plain) << at;
            bool shared = false;
            for (size_t other = 0; other < nodes.size(); ++other)
                shared = shared || (other != at && nodes[other] && nodes[other]->Id() == node->Id());
            EXPECT_EQ(notes->sharedIds[at] != 0, shared) << at;
        }
        EXPECT_EQ(notes->firstUnsupported, firstUnsupported);
    }
    SetOption("RoxLumenInvalidPNChars", option);
}
