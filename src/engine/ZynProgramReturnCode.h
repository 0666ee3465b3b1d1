#pragma once
#include <string>
#include <vector>

class ZynLog;

// The program return code: the worst outcome of the run by priority. Nothing reads it back for the exit
// code of the process.
class ZynProgramReturnCode
{
public:
    static ZynProgramReturnCode& GetInstance();

    int GetCode() const { return mCode; }
    // Takes the new code unless its priority is below the current one; a code with a follow-up code counts
    // its repeats and passes on to the follow-up once the repeat limit is exceeded.
    void Set(int code);
    // The repeat limits of codes 5 and 6 become 100.
    void RaiseRepeatLimits();
    // Writes nothing.
    void PrintCodes(ZynLog& log) const;

    // Back to code 0 and the table's first counts and limits; used only by tests.
    void ResetForTests();

private:
    struct Row
    {
        int code;
        int exitValue;
        int priority;
        int followUp;
        int repeatLimit;
        int repeatCount;
        std::string text;
    };

    ZynProgramReturnCode();
    Row* Find(int code);

    int mCode = 0;
    std::vector<Row> mRows;
};
