#pragma once

// The scene's lengths as the user reads them: every position and size the program shows or takes
// is in millimetres, and the exports write millimetres by the same factor. The scene itself, and
// its file, keep scene units.
namespace Units {

// Millimetres in one scene unit.
constexpr double mmPerUnit = 10.0;
// The base plate's thickness; it is centred on z = 0.
constexpr double plateThickness = 0.1;
// Height of the plate's top face, from which heights are measured.
constexpr float plateTop = float(plateThickness / 2);

constexpr double toMm(double units)
{
    return units * mmPerUnit;
}

constexpr double toUnits(double mm)
{
    return mm / mmPerUnit;
}

} // namespace Units
