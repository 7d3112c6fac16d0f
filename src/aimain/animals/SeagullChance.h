#pragma once
// The seagull's random tests: one in five, one in ten, one in twenty and one in five-and-a-quarter.

/// Each test draws anew from the engine's generator; the Passes… forms say how a draw decides.
class SeagullChance {
public:
    /// rand/32767 × 5 > 4 (one in five).
    static bool P20();
    /// rand/32767 × 10 > 9 (one in ten).
    static bool P10();
    /// rand/32767 × 20 > 19 (one in twenty).
    static bool P5();
    /// rand/32767 × 20 > 15 (about one in five).
    static bool P25();

    static bool PassesP20(int draw);
    static bool PassesP10(int draw);
    static bool PassesP5(int draw);
    static bool PassesP25(int draw);
};
