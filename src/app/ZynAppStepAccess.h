#pragma once

// The STEP data layer at start-up: the session hooks of the base tools, the entity handlers and the
// clean-up at the end of the run.
class ZynAppStepAccess
{
public:
    static void RegisterAll();
};
