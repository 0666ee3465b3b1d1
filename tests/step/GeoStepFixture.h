#pragma once
#include "LogCaptureTest.h"
#include "ScopedEnv.h"
#include "StepToolkit.h"
#include "TempFolder.h"
#include <memory>
#include <string>
#include <vector>

class ZynCDAModel;

// A started data session with every entity handler registered and one current model: read from data
// section lines (instances numbered #1, #2, ... in order) or new and empty. Messages go to the captured log.
class GeoStepTest : public LogCaptureTest
{
protected:
    GeoStepTest();
    ~GeoStepTest() override;
    void SetUp() override;
    void TearDown() override;

    // Reads the data section into a new model, prepares it and makes it current.
    void ReadModel(const std::string& dataLines);
    // Reads an ISO 10303-21 file into a new model, prepares it and makes it current.
    void ReadFile(const std::string& path);
    // A new empty AP214 model, current.
    void NewModel();
    // The instance #number of the model read last.
    SdaiInstance Inst(int number) const;
    // Number of instances of the type (subtypes included) in the current model.
    int Count(const char* entityName) const;
    // The coordinates of a cartesian_point and the ratios of a direction, as stored.
    std::vector<double> Reals(SdaiInstance instance, const char* attribute) const;

    TempFolder temp{"morlex_geo_"};
    std::unique_ptr<ScopedEnv> config;
    std::vector<std::unique_ptr<ZynCDAModel>> models;
    SdaiModel current{0, 0};
};

// Three numbers compared within 1e-9.
#define EXPECT_VEC3(actual, ex, ey, ez)                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        EXPECT_NEAR((actual)[0], (ex), 1e-9);                                                                \
        EXPECT_NEAR((actual)[1], (ey), 1e-9);                                                                \
        EXPECT_NEAR((actual)[2], (ez), 1e-9);                                                                \
    } while (0)
