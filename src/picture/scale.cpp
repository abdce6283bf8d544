/*
 * Scales pictures by three methods and finds the part of a picture that fits a target's
 * proportions. Smooth scaling averages boxes when `resample_averages` says so and otherwise
 * interpolates, first along each source row with `RowMixer`, then between two such rows with
 * `mix_rows_opaque`. That interpolation is split into bands of target rows by `fill_in_bands`; the
 * bands share tables they only read and write to separate rows. Area scaling instead weighs source
 * pixels by the lists from `area_weights`, in the calling thread.
 */
#include "picture/scale.h"

#include "base/verify.h"
#include "picture/resample.h"
#include "platform/system/helper_thread.h"

#include <future>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Positions are counted in 256ths of a source pixel, so the area weights are whole numbers.
constexpr int64_t subpixels = 256;

// One source pixel's part in a target pixel along one axis; `weight` runs from 1 to 256, which is
// full cover.
struct WeightedPixel {
    int index = 0;
    uint64_t weight = 0;
};

/// For each target column or row, the source ones under it and by how many subpixels.
std::vector<std::vector<WeightedPixel>> area_weights(int source_length, int target_length) {
    std::vector<std::vector<WeightedPixel>> weights;
    for (int64_t target = 0; target < target_length; ++target) {
        // Three source pixels onto two: target 0 spans subpixels 0 to 384, so it takes source 0
        // with weight 256 and source 1 with 128; target 1 spans 384 to 768 and takes source 1 with
        // 128 and source 2 with 256.
        const int64_t from = target * source_length * subpixels / target_length;
        // Beyond 256-fold enlargement both edges can round to the same subpixel. The extra one
        // keeps every list filled and the total weight above zero, as the callers divide by it.
        const int64_t to = std::max((target + 1) * source_length * subpixels / target_length, from + 1);
        auto& covered = weights.emplace_back();
        for (int64_t source = from / subpixels; source * subpixels < to; ++source) {
            const int64_t overlap = std::min(to, (source + 1) * subpixels) - std::max(from, source * subpixels);
            covered.push_back({static_cast<int>(source), static_cast<uint64_t>(overlap)});
        }
    }
    return weights;
}

/// One row of source pixels mixed between the column pairs of the target, as `mix_pixels` mixes them.
class RowMixer {
public:
    explicit RowMixer(const std::vector<PixelPair>& columns) : m_columns(columns) {
#if defined(__SSE2__)
        // The weights as 16-bit lanes, four to a pixel, so that two pixels take one load.
        for (const PixelPair pair : columns) {
            // A share is repeated for each of the four channels, so the shares of pixel x start at
            // lane 4 * x.
            m_second_shares.insert(m_second_shares.end(), 4, static_cast<uint16_t>(pair.second_share));
            m_first_shares.insert(m_first_shares.end(), 4, static_cast<uint16_t>(PixelPair::whole - pair.second_share));
        }
#endif
    }

    // `source_row` has to start at column 0 of the picture, not of the part, because the column
    // pairs already include the part's left edge.
    void mix(const Argb* source_row, Argb* target) const {
        const size_t count = m_columns.size();
        size_t x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= count; x += 4) {
            const PixelPair* pairs = &m_columns[x];
            // The arguments go from the highest lane to the lowest, so the first pair comes last.
            const __m128i firsts = _mm_set_epi32(
                static_cast<int>(source_row[pairs[3].first]), static_cast<int>(source_row[pairs[2].first]),
                static_cast<int>(source_row[pairs[1].first]), static_cast<int>(source_row[pairs[0].first]));
            const __m128i seconds = _mm_set_epi32(
                static_cast<int>(source_row[pairs[3].second]), static_cast<int>(source_row[pairs[2].second]),
                static_cast<int>(source_row[pairs[1].second]), static_cast<int>(source_row[pairs[0].second]));
            const auto shares = [&](const std::vector<uint16_t>& of, size_t pixel) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(of.data() + 4 * pixel));
            };
            // Interleaving with zero widens the channels from 8 to 16 bits. The low half holds
            // pixels x and x + 1, the high half x + 2 and x + 3, hence the offset of the shares
            // below.
            const __m128i low = mix_lanes(_mm_unpacklo_epi8(firsts, zero), _mm_unpacklo_epi8(seconds, zero),
                                          shares(m_first_shares, x), shares(m_second_shares, x));
            const __m128i high = mix_lanes(_mm_unpackhi_epi8(firsts, zero), _mm_unpackhi_epi8(seconds, zero),
                                           shares(m_first_shares, x + 2), shares(m_second_shares, x + 2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_packus_epi16(low, high));
        }
#endif
        // The last one to three columns, or all of them without SSE2.
        for (; x < count; ++x) {
            const PixelPair pair = m_columns[x];
            target[x] = mix_pixels(source_row[pair.first], source_row[pair.second], pair.second_share);
        }
    }

#if defined(__SSE2__)
    /// Eight channels of 16 bits: (first * first_share + second * second_share + half) / whole, which never
    /// exceeds 16 bits as the shares add up to `whole`.
    static __m128i mix_lanes(__m128i first, __m128i second, __m128i first_share, __m128i second_share) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(first, first_share), _mm_mullo_epi16(second, second_share));
        // With 200 and 100 and a second share of 64, the sum is 200 * 192 + 100 * 64 = 44800, and
        // (44800 + 128) >> 8 gives 175. The shift must be the logical one, since sums above 32767
        // would count as negative in an arithmetic shift.
        return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(PixelPair::whole / 2)), 8);
    }
#endif

private:
    // Not a copy: the pairs must outlive the mixer and stay unchanged, as the shares below were
    // derived from them.
    const std::vector<PixelPair>& m_columns;
#if defined(__SSE2__)
    std::vector<uint16_t> m_first_shares;
    std::vector<uint16_t> m_second_shares;
#endif
};

/// Two mixed rows into one, all pixels with the same share, made opaque: the channels mix apart, so an alpha set
/// afterwards is what opaque pixels would have given.
void mix_rows_opaque(const Argb* first, const Argb* second, int second_share, Argb* target, size_t count) {
    constexpr Argb opaque_alpha = 0xFF000000;
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaque_alpha));
    // One pair of rows serves the whole target row, so the shares are the same in all lanes. The
    // second is at most 255 and the first at most 256, which fit 16 bits.
    const __m128i first_shares = _mm_set1_epi16(static_cast<int16_t>(PixelPair::whole - second_share));
    const __m128i second_shares = _mm_set1_epi16(static_cast<int16_t>(second_share));
    for (; x + 4 <= count; x += 4) {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + x));
        const __m128i seconds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + x));
        const __m128i low = RowMixer::mix_lanes(_mm_unpacklo_epi8(firsts, zero), _mm_unpacklo_epi8(seconds, zero),
                                                first_shares, second_shares);
        const __m128i high = RowMixer::mix_lanes(_mm_unpackhi_epi8(firsts, zero), _mm_unpackhi_epi8(seconds, zero),
                                                 first_shares, second_shares);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_or_si128(_mm_packus_epi16(low, high), alpha));
    }
#endif
    for (; x < count; ++x)
        target[x] = mix_pixels(first[x], second[x], static_cast<uint32_t>(second_share)) | opaque_alpha;
}

/// What `bilinear_filter` gives for an opaque copy of `source`, the same to the bit, row after row at `pixels`. Each
/// source row is mixed between the column pairs once for all the target rows of a band that need it.
void interpolate_opaque(const ArgbImage& source, Crop part, int width, int height, Argb* pixels) {
    const std::vector<PixelPair> all_columns = pixel_pairs(part.left, part.width, width);
    const std::vector<PixelPair> all_rows = pixel_pairs(part.top, part.height, height);
    // Shared by all bands at once, which works because `mix` changes nothing but the target it is
    // given.
    const RowMixer row_mixer(all_columns);
    fill_in_bands(height, width, [&](int first, int end) {
        // The two source rows mixed last, and which they are.
        std::vector<Argb> mixed[2] = {std::vector<Argb>(width), std::vector<Argb>(width)};
        // No source row has number -1, so the first lookups of a band always mix.
        int mixed_row[2] = {-1, -1};
        // Returns the slot that holds `source_row`, mixing it first if neither does. `keep` is the
        // slot that must not be overwritten, or -1 if either may be.
        const auto slot_of = [&](int source_row, int keep) {
            for (int slot : {0, 1}) {
                if (mixed_row[slot] == source_row)
                    return slot;
            }
            const int slot = keep == 0 ? 1 : 0;
            row_mixer.mix(&source.pixels[source.index_of(0, source_row)], mixed[slot].data());
            mixed_row[slot] = source_row;
            return slot;
        };
        for (int row = first; row < end; ++row) {
            const PixelPair rows = all_rows[static_cast<size_t>(row)];
            // Looked up before `rows.first` is mixed, so that this does not overwrite a row that
            // is needed right after.
            const int second_kept = mixed_row[0] == rows.second ? 0 : mixed_row[1] == rows.second ? 1 : -1;
            const int upper = slot_of(rows.first, second_kept);
            // Keeping `upper` is essential, or mixing the second row could replace the first. When
            // two source rows become four, the pairs are 0 and 1 three times, then 1 and 1: each
            // source row is mixed once, and for the last target row one slot serves as both.
            const int lower = slot_of(rows.second, upper);
            mix_rows_opaque(mixed[upper].data(), mixed[lower].data(), rows.second_share,
                            pixels + static_cast<size_t>(row) * static_cast<size_t>(width), static_cast<size_t>(width));
        }
    });
}

} // namespace

// Calls `fill` for bands that together cover each row once, and returns when all are done. `fill`
// may run on several threads at the same time, so calls for different rows must not write to the
// same data.
void fill_in_bands(int rows, int width, const std::function<void(int first, int end)>& fill) {
    // Each band is at most this large, as far as the threads go: a larger one takes longer than another thread costs.
    constexpr int64_t pixels_per_band = 128 * 1024;
    constexpr int64_t most_bands = 4;
    if (rows <= 0)
        return;
    // Rounded up, then limited: 300 rows of 600 pixels are 180000 pixels and make two bands, while
    // 1000 rows of 500 would make four. No more bands than rows means that none is empty.
    const int64_t bands = std::clamp<int64_t>((int64_t{rows} * width + pixels_per_band - 1) / pixels_per_band, 1,
                                              std::min<int64_t>(rows, most_bands));
    // Neighbouring bands share an edge, so rounding loses no row: ten rows in four bands have the
    // edges 0, 2, 5, 7 and 10.
    const auto edge = [&](int64_t band) { return static_cast<int>(band * rows / bands); };
    std::vector<std::future<void>> others;
    for (int64_t band = 1; band < bands; ++band)
        others.push_back(run_beside(fill, edge(band), edge(band + 1)));
    fill(0, edge(1));
    // The wait keeps `fill` and the pixels it refers to alive until the other bands are finished;
    // `get` also passes on an exception stored in the future.
    for (std::future<void>& band : others)
        band.get();
}

// Compares the proportions by cross-multiplying in 64 bits and shortens only the side that is too
// long. A 1600 by 900 picture for a square target of 100 keeps its height and gets width 100 * 900
// / 100 = 900, with 350 cut off at the left. Extreme proportions still leave one pixel.
Crop img_cover_crop(int picture_width, int picture_height, int target_width, int target_height) {
    int64_t width = picture_width;
    int64_t height = picture_height;
    if (target_width * height < target_height * width)
        width = std::max<int64_t>(1, target_width * height / target_height);
    else
        height = std::max<int64_t>(1, target_height * width / target_width);
    return {static_cast<int>(picture_width - width) / 2, static_cast<int>(picture_height - height) / 2,
            static_cast<int>(width), static_cast<int>(height)};
}

ArgbImage img_scale_box(const ArgbImage& source, Crop part, int width, int height) {
    return box_filter([&](int x, int y) { return opaque(source.at(x, y)); }, part, width, height);
}

ArgbImage img_scale_smooth(const ArgbImage& source, Crop part, int width, int height) {
    ArgbImage result(width, height);
    img_scale_smooth_into(source, part, width, height, result.pixels);
    return result;
}

void img_scale_smooth_into(const ArgbImage& source, Crop part, int width, int height, std::span<Argb> pixels) {
    // Both branches write through a bare pointer, so this is the one place where the length is
    // checked.
    VERIFY(pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height), "Pixels of another size");
    // One axis is enough to choose averaging: 300 columns onto 200 do (600 >= 600), onto 201 they
    // do not (600 < 603).
    if (resample_averages(part, width, height))
        box_filter_into([&](int x, int y) { return opaque(source.at(x, y)); }, part, width, height, pixels.data());
    else
        interpolate_opaque(source, part, width, height, pixels.data());
}

ArgbImage img_downscale_box(const ArgbImage& source, int width, int height) {
    return img_scale_box(source, {0, 0, source.width, source.height}, width, height);
}

std::vector<uint8_t> img_scale_area(std::span<const uint8_t> source, int source_width, int source_height, int width,
                                    int height) {
    const auto all_columns = area_weights(source_width, width);
    std::vector<uint8_t> result;
    result.reserve(static_cast<size_t>(width) * height);
    for (const auto& rows : area_weights(source_height, height)) {
        for (const auto& columns : all_columns) {
            uint64_t sum = 0;
            uint64_t total_weight = 0;
            for (const WeightedPixel row : rows) {
                const uint8_t* line = source.data() + static_cast<size_t>(row.index) * source_width;
                for (const WeightedPixel column : columns) {
                    sum += row.weight * column.weight * line[column.index];
                    total_weight += row.weight * column.weight;
                }
            }
            // Half the total is added to round to the nearest value: 10 and 13 with equal weights
            // give 11.5 and become 12.
            result.push_back(static_cast<uint8_t>((sum + total_weight / 2) / total_weight));
        }
    }
    return result;
}

ArgbImage img_scale_area(const ArgbImage& source, int width, int height) {
    const auto all_columns = area_weights(source.width, width);
    ArgbImage result(width, height);
    Argb* target = result.pixels.data();
    for (const auto& rows : area_weights(source.height, height)) {
        for (const auto& columns : all_columns) {
            ChannelSums sums;
            for (const WeightedPixel row : rows) {
                for (const WeightedPixel column : columns)
                    sums.add(source.at(column.index, row.index), row.weight * column.weight);
            }
            *target++ = sums.rounded_mean();
        }
    }
    return result;
}
