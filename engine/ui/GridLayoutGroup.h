#pragma once
// Places the children in cells of one size, filled from the upper left along rows, and sizes
// each child to its cell. The block of used cells sits inside the padding by the alignment.
//
// Columns: with a fixed column count, that many (fewer when there are fewer children); with a
// fixed row count, as many as the children need; flexible, as many as fit the width.
//
// Authored ("Engine.GridLayoutGroup"): the LayoutGroup fields, then cellSize, spacing,
// constraint (0 flexible, 1 fixed column count, 2 fixed row count), constraintCount (>= 1).

#include "engine/ui/LayoutGroup.h"

#include <string>

namespace Engine
{

enum class GridConstraint
{
    Flexible,
    FixedColumnCount,
    FixedRowCount
};

class GridLayoutGroup : public LayoutGroup
{
public:
    Vec2 cellSize() const { return cellSize_; }
    void SetCellSize(Vec2 size);
    Vec2 spacing() const { return spacing_; }
    void SetSpacing(Vec2 spacing);
    GridConstraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    // A count below 1 is taken as 1.
    void SetConstraint(GridConstraint constraint, int count = 1);

    template <class V> void Fields(V& v)
    {
        LayoutGroup::Fields(v);
        v("cellSize", cellSize_);
        v("spacing", spacing_);
        v("constraint", constraint_);
        v("constraintCount", constraintCount_);
    }
    std::string Validate() const;

    void Arrange() override;
    float PreferredSize(RectAxis axis) const override;

private:
    int ColumnsFor(int children, float width) const;

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace Engine
