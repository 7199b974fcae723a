#pragma once
// The four characters.

enum class TokisLabel
{
    none = 0,
    pockle = 1,
    wendle = 2,
    quibb = 3,
    farro = 4
};
