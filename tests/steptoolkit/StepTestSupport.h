#pragma once
#include "StepToolkit.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// Starts the toolkit and opens a session for each test; stops it afterwards so every test starts empty.
class StepToolkitTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new empty model with the AUTOMOTIVE_DESIGN schema.
    SdaiModel NewModel(const std::string& name = "model");
    // Reads a ISO 10303-21 text through the scanner; answers the scanner code and, on success, the model.
    int ReadText(const std::string& text, SdaiModel* model = nullptr);
    int ReadFile(const std::string& path, SdaiModel* model = nullptr);
    // Writes a model through the formatter.
    int WriteModel(SdaiModel model, const std::string& path);

    static std::string ConfigPath();
    TempFolder temp{"morlex_step_"};
    SdaiSession session = 0;
};

// The bytes of a file; empty when it cannot be read.
std::string FileText(const std::string& path);

// The sample files beside the checkout; a missing folder fails the test naming it.
std::string SamplePath(const std::string& name);
std::vector<std::string> SampleNames();

// Instance counts per entity name (lower case, complex ones as "a,b,c" in alphabetical order) taken from a
// ISO 10303-21 text with a plain pattern match, independent of the toolkit's reader.
std::map<std::string, int> CountsFromText(const std::string& text);
// The same counts from a model through CD_071.
std::map<std::string, int> CountsFromModel(SdaiModel model);

// Runs the Open CASCADE oracle on a file; empty when it is not built. Each line "key value".
struct OracleResult
{
    int exitCode = -1;
    std::map<std::string, std::string> values;
};
bool OracleAvailable();
OracleResult RunOracle(const std::string& path);
