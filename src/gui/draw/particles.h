#pragma once

#include "gui/draw/paint.h"

#include <array>
#include <optional>
#include <vector>

// Confetti and sparkles, painted frame by frame. The caller keeps an effect's state, starting from `{}`, and supplies
// the time in milliseconds.

/// A linear congruential sequence: random enough for the eye.
class ParticleRandom {
public:
    explicit ParticleRandom(uint32_t seed = 0) : m_state(seed) {}

    /// A number from 0 up to, but not including, `limit`.
    int below(int limit) {
        m_state = m_state * 1103515245 + 12345;
        return static_cast<int>((m_state >> 8) % static_cast<uint32_t>(limit));
    }

    bool coin() { return below(2) == 1; }

private:
    uint32_t m_state;
};

struct Confetti {
    struct Piece {
        int64_t start = 0;
        int64_t end = 0;
        int direction = 0; ///< Degrees.
        int size = 0;      ///< Sixteenths of a pixel.
        int spin = 0;
    };

    static constexpr size_t max_pieces = 24;

    std::vector<Piece> pieces;
    std::optional<int64_t> next_spawn; ///< None before the first piece.
    ParticleRandom random;
};

/// Adds a piece when one is due. Call it every frame for as long as new pieces should appear.
void paint_confetti_spawn(Confetti& confetti, int64_t now);

/// Draws the pieces flying outwards from the middle of `field`. They are faintest, at `min_opacity`, on the left.
void paint_confetti(const Confetti& confetti, ArgbImage& canvas, Rect field, int64_t now, int min_opacity, Rect clip);

struct Sparkles {
    /// Lengths are in sixteenths of a pixel, positions relative to the field.
    struct Particle {
        int64_t start = 0;
        int64_t end = 0;
        int size = 0;
        Point origin{};
        Point travel{};
    };

    std::array<Particle, 16> particles{};
    int field_size = 0; ///< The size for which the particles were made; 0 before the first frame.
    ParticleRandom random;
};

/// Moves the sparkles on and draws them in the square at `at`, shading from `inner` at its middle to `outer`.
void paint_particles(Sparkles& sparkles, ArgbImage& canvas, Point at, int field_size, int64_t now, Rgb inner,
                     Rgb outer);
