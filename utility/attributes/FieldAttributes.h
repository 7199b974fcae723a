#pragma once
// Marks on settings fields for the editor and build tooling; the run time never reads them. A type
// attaches one to a field through its FieldAttributes trait (see FeatureSet.h for the pattern), for
// instance SubPropertyLabelAttribute("primary") on a list whose elements the editor labels by their
// "primary" field.

#include <string>
#include <utility>

namespace Norvale::Attributes
{

struct Vector2
{
    float x = 0;
    float y = 0;
};

// A range value edited within these bounds: x the lower, y the upper.
class MinMaxRangeAttribute final
{
public:
    MinMaxRangeAttribute(float min, float max) : bounds_{min, max} {}
    explicit MinMaxRangeAttribute(Vector2 bounds) : bounds_(bounds) {}
    Vector2 MinMaxBounds() const { return bounds_; }

private:
    Vector2 bounds_;
};

// Shown but not editable.
class ReadOnlyAttribute final
{
};

// An integer chosen among the physics layers.
class PhysicsLayerAttribute final
{
};

// A text chosen among the object tags.
class ObjectTagAttribute final
{
};

// A list whose elements are labelled in the editor by the value of their field `subProperty`.
class SubPropertyLabelAttribute final
{
public:
    explicit SubPropertyLabelAttribute(std::string subProperty) : subProperty_(std::move(subProperty)) {}
    const std::string& SubProperty() const { return subProperty_; }

private:
    std::string subProperty_;
};

} // namespace Norvale::Attributes
