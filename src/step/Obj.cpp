/*
 * Provides the default behaviour of entity wrappers: conversion only reports message 5, and an
 * object counts as one item unless a subclass says otherwise.
 */
#include "Obj.h"
#include "SdaiC.h"
#include "ZynMessageCatalogue.h"

namespace
{
void ReportNotImplemented(SdaiInstance instance)
{
    const std::string label = gSdai.GetInstanceLabel(instance);
    ZynMessageCatalogue::Report(gMessageCatalogue, 5, label.c_str());
}
} // namespace

Obj::Obj() = default;

Obj::Obj(SdaiInstance instance) : mInstance(instance) {}

Obj::~Obj() = default;

void Obj::Convert()
{
    ReportNotImplemented(mInstance);
}

int Obj::GetItemCount()
{
    return 1;
}

bool Obj::IsKindOf(const char* entityName) const
{
    return gSdai.IsKindOf(mInstance, entityName);
}

Obj* Obj::CreateGeneric(SdaiInstance instance)
{
    // The report does not stop the import of the instance; the caller still receives a newly
    // allocated wrapper.
    ReportNotImplemented(instance);
    return new Obj(instance);
}
