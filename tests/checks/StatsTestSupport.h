#pragma once
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "ZynRoxLumenStats.h"
#include <list>
#include <string>

// A fresh statistics store, the input taken from a temporary folder, the logs captured.
class StatsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZynRoxLumenStats::ResetForTests();
        SetOption("InFile", folder.File("in.tsl"));
    }
    void TearDown() override
    {
        ZynRoxLumenStats::ResetForTests();
        LogCaptureTest::TearDown();
    }

    // The path of a file of the folder that exists.
    std::string Existing(const std::string& name) const { return folder.Write(name, "x"); }
    std::string Missing(const std::string& name) const { return folder.File(name); }

    static void Add(const std::string& file, ROXL_STATS_VAL value) { gRoxLumenStats.AddStats(file, value); }
    static void Add(const std::string& file, ROXL_STATS_VAL value, const std::string& detail)
    {
        gRoxLumenStats.AddStats(file, value, &detail);
    }
    static std::list<std::string> Match(ROXL_STATS_VAL value) { return gRoxLumenStats.MatchStats(value); }
    static std::list<std::string> Match(ROXL_STATS_VAL value, const std::string& key)
    {
        return gRoxLumenStats.MatchStats(value, &key);
    }

    TempFolder folder{"morlex_stats_"};
};
