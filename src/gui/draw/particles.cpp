/*
 * Animates confetti and sparkles and paints them through the scaled sprite routine. Confetti has
 * one call that drops expired pieces and adds new ones, and another that derives place, size and
 * opacity from a piece's age without changing it. Sparkles are a fixed set: their painting call
 * also starts them when the field size changes and replaces those whose time is over. Each effect
 * carries its own random sequence, seeded from its address and the time.
 */
#include "gui/draw/particles.h"

#include "gui/draw/scale.h"

#include <cstdlib>

// Progress, fades and relative positions are in thousandths; sines in 1024ths.

namespace {

constexpr int sparkle_fade_ms = 200;
// Compared with squared lengths in thousandths, so origins lie at least about 700 thousandths of
// the half size from the middle.
constexpr int sparkle_min_distance_squared = 491'000; // keeps the middle of the field clear
constexpr uint32_t sparkle_seed = 0x5A5A1234;

template <Artwork artwork>
const AlphaSprite& sprite_of() {
    static const AlphaSprite sprite = artwork_sprite(artwork);
    return sprite;
}

/// Differs between effects that start in the same frame.
uint32_t seed_for(const void* effect, int64_t now) {
    return static_cast<uint32_t>(std::hash<const void*>{}(effect)) ^ static_cast<uint32_t>(now);
}

Confetti::Piece make_piece(ParticleRandom& random, int64_t now) {
    Confetti::Piece piece{.start = now, .end = now + 3000 + random.below(1000)};
    const int side = random.coin() ? -90 : 90;
    // Gives -90 to 89 degrees for a flight to the right, or 90 to 269 for one to the left.
    piece.direction = random.below(180) + side;
    piece.size = desktop_scaled(random.coin() ? 48 : 32);
    const int spin = random.below(180) + 10;
    piece.spin = random.coin() ? spin : -spin;
    return piece;
}

void paint_piece(const Confetti::Piece& piece, ArgbImage& canvas, Rect field, int progress, int min_opacity,
                 Rect clip) {
    // A piece reaches full size at progress 10, a hundredth of its life. The fade-out stays at
    // 1000 until progress 800 and falls to 0 at 1000.
    const int fade_in = std::min(1000, 100 * progress);
    const int fade_out = std::min(1000, 5000 - 5 * progress);
    const int cosine = paint_sin(piece.direction + 90);
    const int sine = paint_sin(piece.direction);

    // A piece tumbles by trading width for height, and dwindles along its flight.
    const int stretch = 1024 + paint_sin(progress * piece.spin * 360 / 100'000) * 102 / 1024;
    const int grown = fade_in * piece.size / 1000;
    const int dwindled = fade_out * grown / 1000;
    const bool steep = std::abs(cosine) < std::abs(sine);
    // The dwindling side is the height on a steep flight and the width on a flat one. The stretch
    // lies within about a tenth of 1024: at 1126 a square of 512 becomes 465 wide and 563 high.
    const Size size{(steep ? grown : dwindled) * 1024 / stretch, (steep ? dwindled : grown) * stretch / 1024};
    if (size.width <= 3 || size.height <= 3)
        return;

    // Runs from 500 to 1500, so that a piece appears some way out from the middle.
    const int flight = progress + 500;
    // Straight to the right in a field 300 wide, the inner product is 3200 sixteenths, or 200
    // pixels. The piece thus starts 100 pixels from the middle and ends 300 away, outside the
    // field.
    const int dx = flight * (field.width * 32 / 3 * cosine / 1024) / 1000;
    const int dy = flight * (field.height * 64 / 9 * sine / 1024) / 1000;
    const Point center{dx + subpixels / 2 * (field.width + 2 * field.x),
                       dy + subpixels / 2 * (field.height + 2 * field.y)};

    // Maps one and a half field widths to the left to 0 and as much to the right to 255; the
    // middle gets 127. The lower bound on the divisor covers a field of no width.
    const int rightness = std::clamp((dx + 24 * field.width) * 255 / std::max(1, 48 * field.width), 0, 255);
    const int opacity = min_opacity + (255 - min_opacity) * rightness / 255;
    paint_sprite_scaled(canvas, sprite_of<Artwork::confetti>(), center, size, rgb_white,
                        fade_in * (fade_out * opacity / 1000) / 1000, clip);
}

int length_squared(Point vector) {
    return vector.x * vector.x + vector.y * vector.y;
}

/// A point in thousandths of the field's half size, around its middle.
Point random_point(ParticleRandom& random) {
    return {random.below(2000) - 1000, random.below(2000) - 1000};
}

Sparkles::Particle make_sparkle(ParticleRandom& random, int field_size, int64_t now) {
    const int lifetime = 1000 + random.below(2000);

    Point origin = random_point(random);
    while (length_squared(origin) < sparkle_min_distance_squared)
        origin = random_point(random);

    Point travel{};
    // With no travel both sides are equal, so at least one step is drawn. Steps are drawn until
    // one ends farther from the middle than the origin, which makes the sparkles drift outwards.
    while (length_squared(origin + travel) / 1000 <= length_squared(origin) / 1000) {
        const Point step = random_point(random);
        travel = {step.x / 2, step.y / 2};
    }

    // Converts to sixteenths from the field's top left corner: in a field of 100 the side is 1600,
    // and an origin of 800 becomes 1600 * 1800 / 2000 = 1440, or pixel 90.
    const int side = field_size * subpixels;
    return {
        .start = now,
        .end = now + lifetime,
        .size = side * (100 + random.below(50)) / 1000,
        .origin = {side * (origin.x + 1000) / 2000, side * (origin.y + 1000) / 2000},
        .travel = {side * travel.x / 1000, side * travel.y / 1000},
    };
}

/// Starts every particle at another moment of its life.
void start_sparkles(Sparkles& sparkles, int field_size, int64_t now) {
    sparkles.field_size = field_size;
    sparkles.random = ParticleRandom(seed_for(&sparkles, now) ^ sparkle_seed);
    for (Sparkles::Particle& particle : sparkles.particles) {
        particle = make_sparkle(sparkles.random, field_size, now);
        // Lifetimes are at least 1000, so the limit is at least 800, and more than the fade time
        // is left to each particle.
        const int age = sparkles.random.below(static_cast<int>(particle.end - now) - sparkle_fade_ms);
        particle.start -= age;
        particle.end -= age;
    }
}

} // namespace

void paint_confetti_spawn(Confetti& confetti, int64_t now) {
    // The first call seeds the sequence and goes on to add a piece at once.
    if (!confetti.next_spawn)
        confetti.random = ParticleRandom(seed_for(&confetti, now));
    else if (now < *confetti.next_spawn)
        return;

    confetti.next_spawn = now + 300 + confetti.random.below(100);
    std::erase_if(confetti.pieces, [&](const Confetti::Piece& piece) { return piece.end < now; });
    if (confetti.pieces.size() < Confetti::max_pieces)
        confetti.pieces.push_back(make_piece(confetti.random, now));
}

void paint_confetti(const Confetti& confetti, ArgbImage& canvas, Rect field, int64_t now, int min_opacity, Rect clip) {
    for (const Confetti::Piece& piece : confetti.pieces) {
        if (now < piece.start || now > piece.end)
            continue;
        // make_piece gives a life of at least 3000 ms, so the divisor is not 0.
        const auto progress = static_cast<int>((now - piece.start) * 1000 / (piece.end - piece.start));
        paint_piece(piece, canvas, field, progress, min_opacity, clip);
    }
}

void paint_particles(Sparkles& sparkles, ArgbImage& canvas, Point at, int field_size, int64_t now, Rgb inner,
                     Rgb outer) {
    if (field_size <= 0)
        return;
    if (sparkles.field_size != field_size)
        start_sparkles(sparkles, field_size, now);

    const int half = field_size * subpixels / 2;
    for (Sparkles::Particle& particle : sparkles.particles) {
        // A time before the start also replaces the particle, so the age below stays from 0 to
        // less than the lifetime.
        if (now < particle.start || now >= particle.end)
            particle = make_sparkle(sparkles.random, field_size, now);

        const auto age = static_cast<int>(now - particle.start);
        const auto lifetime = static_cast<int>(particle.end - particle.start);
        const Point position =
            particle.origin + Point{particle.travel.x * age / lifetime, particle.travel.y * age / lifetime};

        // A sparkle also shrinks as it nears the field's edge, which would otherwise cut it in half.
        const int room = half - std::max(std::abs(position.x - half), std::abs(position.y - half));
        // Grows during the first 200 ms and shrinks during the last: at age 50 a size of 160 gives
        // a reach of 40, and a sprite 80 sixteenths wide.
        const int reach = std::min({age, lifetime - age, sparkle_fade_ms}) * particle.size / sparkle_fade_ms;
        // The room is negative once the position has left the field; the sprite is then skipped.
        const int side = 2 * std::min(reach, room);
        if (side <= 3)
            continue;

        // The corners are farther away than half the side, so the distance is capped to keep the
        // colour from passing the outer one.
        const int distance = std::min(paint_distance(position.x - half, position.y - half), half);
        paint_sprite_scaled(canvas, sprite_of<Artwork::sparkle>(), position + Point{at.x * subpixels, at.y * subpixels},
                            {side, side}, paint_lerp_color(inner, outer, distance, half), 255,
                            {at.x, at.y, field_size, field_size});
    }
}
