// The colour maps that values are shown through: viridis and inferno (perceptually uniform, their
// lightness rising from one end to the other, readable in grey and by most colour-blind eyes), turbo
// (a rainbow of even steps, for telling values apart) and gray.
#pragma once

#include <array>
#include <optional>
#include <string>

enum class TColourMap { Viridis, Inferno, Turbo, Gray };

// The map --colormap names: "viridis", "inferno", "turbo", "gray" (or "grey"); nothing for others.
std::optional<TColourMap> ParseColourMap(const std::string& name);
// The names, for the help and for saying what a wrong one should have been.
const char* ColourMapNames();

// The map's colour at t, red, green and blue from 0 to 1: its first at 0, its last at 1, t clamped
// into [0, 1]. A t that is not a number has the colour of no value, apart from the maps' own.
std::array<float, 3> MapColour(TColourMap map, double t);
