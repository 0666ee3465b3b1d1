#pragma once
#include <string>

// One task of the run whose duration is measured.
class ZynMeasuredTask
{
public:
    explicit ZynMeasuredTask(const std::string& name) : mName(name) {}
    virtual ~ZynMeasuredTask() = default;

    std::string GetName() const { return mName; }

private:
    std::string mName;
};
