#pragma once
// A generated assembly for tests and benchmarks: products of fan-out about 10, about one part in ten used by
// two fathers, drawings above some parts and JT leaves, names of 20 to 40 characters and placements with
// seven decimals.
#include "AsmLink.h"
#include "AsmNodeKinds.h"
#include "AsmStruct.h"
#include <cstdio>
#include <deque>
#include <string>

namespace asmgen
{
inline std::string Name(const char* kind, int number, const char* suffix)
{
    char text[96];
    std::snprintf(text, sizeof text, "/data/assy/%s_%06d_component_name%s", kind, number, suffix);
    return text;
}

inline AsmLink* Place(AsmNode* father, AsmNode* child, int number)
{
    const double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double translation[3] = {number * 0.1234567, -number * 0.0000001, 25.5};
    AsmLink* link = new AsmLink(father, child, rotation, translation, 1.0, 1);
    link->SetInstanceName(child->GetLocalname() + "_1");
    link->SetRelCount(1);
    return link;
}

// Adds about nodeCount nodes to the structure below one root product.
inline void Generate(AsmStruct& structure, int nodeCount)
{
    int made = 0;
    auto add = [&](AsmNode* node)
    {
        node->SetProductIdentifier("PN-" + std::to_string(made));
        structure.AddNode(node);
        ++made;
        return node;
    };
    std::deque<AsmNode*> products{add(new AsmNodeNXProd(Name("prod", 0, ".prt")))};
    AsmNode* previousProduct = products.front();
    int parts = 0;
    while (made < nodeCount && !products.empty())
    {
        AsmNode* product = products.front();
        products.pop_front();
        for (int k = 0; k < 10 && made < nodeCount; ++k)
        {
            if (k < 3)
            {
                AsmNode* sub = add(new AsmNodeNXProd(Name("prod", made, ".prt")));
                Place(product, sub, made);
                products.push_back(sub);
            }
            else if (k < 9)
            {
                AsmNode* part = add(new AsmLeafNXPart(Name("part", made, ".prt")));
                Place(product, part, made);
                if (++parts % 10 == 0 && previousProduct != product)
                    Place(previousProduct, part, made); // used by two fathers
                if (parts % 20 == 0 && made < nodeCount)
                {
                    // The number is taken before add() counts the node: argument order is unspecified.
                    const int number = made;
                    Place(add(new AsmLeafNXDrw(Name("draw", number, ".prt"))), part, number);
                }
            }
            else
            {
                const int number = made;
                Place(product, add(new AsmLeafNXJT(Name("jtlf", number, ".jt"))), number);
            }
        }
        previousProduct = product;
    }
}
// Nodes met on a walk down from every root; a shared child counts once per path to it.
inline int64_t WalkFromRoots(const AsmStruct& structure)
{
    const auto walk = [](const auto& self, const AsmNode* node) -> int64_t
    {
        int64_t visits = 1;
        for (const AsmLink* link : node->ChildLinks())
            visits += self(self, link->GetChild());
        return visits;
    };
    int64_t visits = 0;
    for (AsmNode* root : structure.GetRootNodes())
        visits += walk(walk, root);
    return visits;
}
} // namespace asmgen
