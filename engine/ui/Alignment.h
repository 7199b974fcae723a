#pragma once
// Where content sits in a box: labels' text and layout groups' children.

namespace Engine
{

enum class Alignment
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 (left), 0.5 (centre) or 1 (right).
inline float HorizontalFraction(Alignment a)
{
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}

// 0 (top), 0.5 (middle) or 1 (bottom): measured downwards, as layout insets are.
inline float VerticalFraction(Alignment a)
{
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

} // namespace Engine
