#pragma once

// Registers what the NX part tools serve to the layers below them: the engine's NX session services and
// the XML layer's access to NX objects. Called once by the program's entry.
class ZynNXPartsServices
{
public:
    static void Register();
};
