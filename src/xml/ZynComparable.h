#pragma once

// What every comparator tests. A comparator finds out the concrete kind of the object by its run-time type.
class ZynComparable
{
public:
    ZynComparable() = default;
    virtual ~ZynComparable() = default;

    // Makes comparables polymorphic; does nothing.
    virtual void Anchor() = 0;
};
