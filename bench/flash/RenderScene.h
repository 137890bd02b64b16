/*
 * Building a Scene does all the work. It writes one SVG per star and a script naming them into a
 * scratch directory, compiles these into movie bytes, then calls star again with the same
 * arguments to fill paths. As star depends only on its arguments, paths[k] follows the outline of
 * shape ck, up to the rounding of the SVG's decimal text. Position, colour, stroke and tween are
 * given to the movie alone; the paths stay centred on (0, 0).
 */
#pragma once
// The 640 x 480 scene the renderer benchmarks draw: 20 wobbly stars of 250
// corners each (about 5,000 edges), filled and outlined, tweening across
// 60 frames; compiled by swfc, with the same outlines as plat::VectorPaths.

#include "tools/swfc/SwfCompiler.h"

#include "platform/gfx/VectorPath.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchscene {

namespace fs = std::filesystem;

constexpr int kCharacters = 20, kPoints = 250, kW = 640, kH = 480;

// A wobbly star of kPoints corners around (0, 0), radius about r.
inline std::vector<std::pair<double, double>> star(int k, double r) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2 * M_PI * i / kPoints;
        // The radius swings between r / 2 and r, 20 to 40 for r = 40. The whole number of lobes, 5
        // to 8, makes the outline meet itself after a full turn.
        const double rr = r * (0.75 + 0.25 * std::sin(a * (5 + k % 4)));
        p.emplace_back(rr * std::cos(a), rr * std::sin(a));
    }
    return p;
}

struct Scene {
    std::vector<uint8_t> movie;
    std::vector<plat::VectorPath> paths;
    Scene() {
        const fs::path dir = fs::temp_directory_path() / ("bench-render-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream src(dir / "scene.swfs");
        src << "movie " << kW << " " << kH << " 30\n";
        for (int k = 0; k < kCharacters; ++k) {
            std::ofstream svg(dir / ("c" + std::to_string(k) + ".svg"));
            svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><path d=\"M";
            // Pairs after the first one following M are implicit line-to commands in SVG.
            for (auto [x, y] : star(k, 40)) svg << " " << x << " " << y;
            svg << " Z\" fill=\"#" << (k % 2 ? "ff8040" : "40a0ff") << "\" stroke=\"#202020\" stroke-width=\"3\"/></svg>\n";
            src << "shape c" << k << " c" << k << ".svg\n";
        }
        src << "frame\n";
        // Five columns by four rows: k = 7 starts at (320, 170) and tweens to (420, 170).
        for (int k = 0; k < kCharacters; ++k)
            src << "place c" << k << " depth " << k + 1 << " at " << 60 + (k % 5) * 130 << " " << 60 + (k / 5) * 110 << "\n";
        for (int k = 0; k < kCharacters; ++k) src << "tween depth " << k + 1 << " to " << 60 + ((k + 1) % 5) * 120 << " " << 60 + (k / 5) * 110 << " rotate 90 frames 60\n";
        // Starts at 1 because one frame line is already written, making 60.
        for (int f = 1; f < 60; ++f) src << "frame\n";
        // Flushes the script before the compiler reads it; each SVG stream was closed at the end
        // of its loop pass.
        src.close();
        movie = swfc::compileMovie(dir / "scene.swfs", dir / "work");
        fs::remove_all(dir);
        for (int k = 0; k < kCharacters; ++k) {
            plat::VectorPath p;
            bool first = true;
            for (auto [x, y] : star(k, 40)) {
                if (first) p.moveTo(x, y), first = false;
                else p.lineTo(x, y);
            }
            p.closePath();
            paths.push_back(std::move(p));
        }
    }
};

} // namespace benchscene
