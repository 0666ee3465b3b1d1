#pragma once
#include "ZynSpecExport.h"
#include <string>

// An export module of a given type that opens every output and writes nothing; counts its materials.
class StubExport : public ZynSpecExport
{
public:
    explicit StubExport(int type) : mType(type) {}
    int GetType() override { return mType; }
    std::string MakeLegalName(const std::string& name) override { return name; }
    void SaveOutput(AsmNode*) override {}
    void WriteAllFiles() override {}
    void Prepare() override {}
    int OutOpen(AsmNode*, const std::string&) override { return 1; }
    void OutAddRefBegin(AsmLink*) override {}
    void OutAddRefEnd(AsmLink*) override {}
    void OutMaterial(COLOR, bool) override { ++materials; }
    int materials = 0;

private:
    int mType;
};
