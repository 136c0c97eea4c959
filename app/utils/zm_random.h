#pragma once
// The application's own random source. Test variants, unknown choices and
// placeholder picks draw from it; seeded with the same number it gives the
// same sequence on every machine and with every compiler, so that a variant
// can be rebuilt from its seed.
//
// The generator is xoshiro256** seeded through splitmix64; bounded draws use
// multiply-and-reject, so they are unbiased and need no library distribution
// (whose output differs between standard libraries).

#include <QRandomGenerator>
#include <cstdint>
#include <utility>

namespace zm {

class ZmRandom {
public:
    // A source seeded from the system's entropy: a different sequence per run.
    ZmRandom() : ZmRandom(QRandomGenerator::system()->generate64()) {}
    explicit ZmRandom(std::uint64_t seed) { seed_(seed); }

    // A uniform integer in 0..bound-1; 0 when bound is 0 or below.
    int nextInt(int bound) {
        if (bound <= 1) return 0;
        const std::uint32_t range = static_cast<std::uint32_t>(bound);
        std::uint64_t m = std::uint64_t(next32_()) * range;
        std::uint32_t low = static_cast<std::uint32_t>(m);
        if (low < range) {
            const std::uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                m = std::uint64_t(next32_()) * range;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<int>(m >> 32);
    }

    // Shuffles a list in place, backward Fisher–Yates: for k from the
    // length down to 2, draw j below k and swap the elements at k − 1 and j.
    // Every shuffle of the system goes through here, so a seed gives the
    // same order everywhere.
    template <typename List>
    void shuffle(List& list) {
        for (auto k = list.size(); k >= 2; --k) {
            const int j = nextInt(int(k));
            std::swap(list[k - 1], list[j]);
        }
    }

    // The next raw 64-bit output.
    std::uint64_t next64() {
        const std::uint64_t result = rotl_(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl_(s_[3], 45);
        return result;
    }

private:
    static std::uint64_t rotl_(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint32_t next32_() { return static_cast<std::uint32_t>(next64() >> 32); }
    void seed_(std::uint64_t seed) {
        for (auto& word : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t s_[4]{};
};

}  // namespace zm
