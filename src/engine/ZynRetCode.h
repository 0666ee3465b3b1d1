#pragma once

// An exception that carries a return code; the entry function catches it and goes on with the final
// clean-up.
class ZynRetCode
{
public:
    explicit ZynRetCode(int code) : mCode(code) {}
    int GetCode() const { return mCode; }

private:
    int mCode;
};
