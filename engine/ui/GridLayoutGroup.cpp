/*
 * Arranges children in a grid of equal cells and works out the size such a grid asks for.
 * ColumnsFor turns the constraint into a column count for both jobs: Arrange limits it to the
 * children present, while PreferredSize keeps a fixed count whole. Children are gathered anew on
 * each call, and the setters call SetDirty after storing their value.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

TOKIS_COMPONENT(GridLayoutGroup, "Engine.GridLayoutGroup", 0);

namespace
{
int CeilDiv(int a, int b)
{
    // Rounds up for counts of 0 or more: 5 children over 2 rows give (5 + 1) / 2 = 3. The test on
    // b keeps a zero divisor out.
    return b <= 0 ? a : (a + b - 1) / b;
}
} // namespace

std::string GridLayoutGroup::Validate() const
{
    // Fields hands constraintCount_ to its visitor directly, past the clamp in SetConstraint, so a
    // count below 1 can still get in that way.
    if (constraintCount_ < 1)
        return "constraintCount must be at least 1, got " + std::to_string(constraintCount_);
    return {};
}

void GridLayoutGroup::SetCellSize(Vec2 size)
{
    cellSize_ = size;
    SetDirty();
}

void GridLayoutGroup::SetSpacing(Vec2 spacing)
{
    spacing_ = spacing;
    SetDirty();
}

void GridLayoutGroup::SetConstraint(GridConstraint constraint, int count)
{
    constraint_ = constraint;
    constraintCount_ = std::max(1, count);
    SetDirty();
}

int GridLayoutGroup::ColumnsFor(int children, float width) const
{
    switch (constraint_)
    {
    case GridConstraint::FixedColumnCount:
        return constraintCount_;
    case GridConstraint::FixedRowCount:
        return std::max(1, CeilDiv(children, constraintCount_));
    case GridConstraint::Flexible:
        break;
    }
    float step = cellSize_.x + spacing_.x;
    // Cells that advance by nothing would make the division below meaningless, so all children
    // share one row.
    if (step <= 0) return std::max(1, children);
    // N columns take N steps less one spacing, hence the spacing added before dividing. The 0.001
    // keeps an exact fit from losing a column to float rounding.
    return std::max(
        1, static_cast<int>(std::floor((width - padding().horizontal() + spacing_.x + 0.001f) / step)));
}

float GridLayoutGroup::PreferredSize(RectAxis axis) const
{
    int n = static_cast<int>(LayoutChildren().size());
    if (axis == RectAxis::Horizontal)
    {
        // The flexible width request ignores the present width and aims at a roughly square grid:
        // 5 children give ceil(2.24) = 3 columns. The fixed constraints never read the width, so 0
        // will do.
        int columns = constraint_ == GridConstraint::Flexible ? static_cast<int>(std::ceil(std::sqrt(n)))
                                                              : ColumnsFor(n, 0);
        columns = std::max(columns, 1);
        return padding().horizontal() + (cellSize_.x + spacing_.x) * static_cast<float>(columns) - spacing_.x;
    }
    RectTransform* self = rectTransform();
    // For a flexible grid the height follows from the present width, so it holds only for as long
    // as that width does.
    int columns = ColumnsFor(n, self ? self->size().x : 0);
    int rows =
        constraint_ == GridConstraint::FixedRowCount ? constraintCount_ : std::max(1, CeilDiv(n, columns));
    return padding().vertical() + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
}

void GridLayoutGroup::Arrange()
{
    RectTransform* self = rectTransform();
    if (!self) return;
    std::vector<RectTransform*> children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Vec2 size = self->size();
    // Needs n of at least 1, which the return above ensures. Limiting the columns to n makes the
    // alignment work on the cells used, not on empty ones.
    int columns = std::clamp(ColumnsFor(n, size.x), 1, n);
    int rows = CeilDiv(n, columns);
    if (constraint_ == GridConstraint::FixedRowCount) rows = std::min(rows, constraintCount_);
    Vec2 required{cellSize_.x * static_cast<float>(columns) + spacing_.x * static_cast<float>(columns - 1),
                  cellSize_.y * static_cast<float>(rows) + spacing_.y * static_cast<float>(rows - 1)};
    RectPadding pad = padding();
    // When the block is larger than the padded area the remainder is negative, and the same
    // fraction decides how far it sticks out at the left and top.
    Vec2 start{pad.left + (size.x - required.x - pad.horizontal()) * HorizontalFraction(childAlignment()),
               pad.top + (size.y - required.y - pad.vertical()) * VerticalFraction(childAlignment())};
    for (int i = 0; i < n; ++i)
    {
        int column = i % columns, row = i / columns;
        Vec2 inset{start.x + (cellSize_.x + spacing_.x) * static_cast<float>(column),
                   start.y + (cellSize_.y + spacing_.y) * static_cast<float>(row)};
        PlaceChild(*children[static_cast<std::size_t>(i)], inset, cellSize_);
    }
}

} // namespace Engine
