#pragma once
#include "ZynModelRegistry.h"
#include <vector>

class ZynModel;

// Walks the models of the registry in creation order.
class ZynModelList
{
public:
    explicit ZynModelList(ZynModelRegistry& registry);

    bool HasNext() const;
    // The model at the position, then the position advances; call only after HasNext answered true.
    ZynModel* Next();

private:
    ZynModelRegistry& mrModelList;
    std::vector<ZynModel*>::iterator mItor;
};
