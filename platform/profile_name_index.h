// The case-blind, first-wins index of names (sections, or the keys of one
// section), with look-ups of many names at once that fetch memory ahead.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/huge_pages.h"

namespace quillmar {

std::uint32_t hashIgnoreCase(std::string_view text);

// A section with more entries than this gets an index of its keys:
// docs/performance.md#key-index
inline constexpr std::size_t kKeyIndexThreshold = 24;

// Names to the first id holding each, letter case ignored. The names live
// elsewhere: `nameOf(id)` gives them.
class NameIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    explicit NameIndex(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity * 3 < expected * 4) capacity *= 2;
        m_slots.assign(capacity, Slot{0, kNone});
    }

    template <class NameOf>
    std::uint32_t find(std::string_view name, std::uint32_t hash, NameOf nameOf) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.id == kNone) return kNone;
            if (slot.hash == hash && equalsIgnoreCase(nameOf(slot.id), name)) return slot.id;
        }
    }

    // Adds `id` unless its name is already there (the first one wins);
    // whether it was added.
    template <class NameOf>
    bool insertFirst(std::uint32_t id, std::string_view name, std::uint32_t hash, NameOf nameOf) {
        if ((m_used + 1) * 4 > m_slots.size() * 3) grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = slotOf(hash);; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.id == kNone) {
                slot = Slot{hash, id};
                ++m_used;
                return true;
            }
            if (slot.hash == hash && equalsIgnoreCase(nameOf(slot.id), name)) return false;
        }
    }

    // Fetches the memory a look-up of `hash` starts at.
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&m_slots[slotOf(hash)]); }
    // The id held where a look-up of `hash` starts, or kNone: a guess to
    // fetch ahead, not an answer.
    std::uint32_t firstGuess(std::uint32_t hash) const {
        const Slot& slot = m_slots[slotOf(hash)];
        return slot.hash == hash ? slot.id : kNone;
    }

    // The id of each of `names` (trimmed by `trim`), or kNone. Random names
    // miss the cache at each step of a look-up (the table, the record, its
    // name): a pipeline fetches each step a few names ahead of the look-up
    // that needs it, `fetchRecord(id)` and `fetchName(id)` the latter two.
    template <class Trim, class NameOf, class FetchRecord, class FetchName>
    std::vector<std::uint32_t> findMany(std::span<const std::string_view> names, Trim trim,
                                        NameOf nameOf, FetchRecord fetchRecord,
                                        FetchName fetchName) const {
        // How far ahead each step runs: docs/performance.md#batched-lookups
        constexpr std::size_t kStep = 8;
        std::vector<std::uint32_t> hashes(names.size()), guesses(names.size(), kNone);
        std::vector<std::uint32_t> found(names.size());
        for (std::size_t i = 0; i < names.size() + 3 * kStep; ++i) {
            if (i < names.size()) {
                hashes[i] = hashIgnoreCase(trim(names[i]));
                prefetch(hashes[i]);
            }
            if (i >= kStep && i - kStep < names.size()) {
                const std::size_t j = i - kStep;
                guesses[j] = firstGuess(hashes[j]);
                if (guesses[j] != kNone) fetchRecord(guesses[j]);
            }
            if (i >= 2 * kStep && i - 2 * kStep < names.size()) {
                const std::size_t j = i - 2 * kStep;
                if (guesses[j] != kNone) fetchName(guesses[j]);
            }
            if (i >= 3 * kStep) {
                const std::size_t j = i - 3 * kStep;
                found[j] = find(trim(names[j]), hashes[j], nameOf);
            }
        }
        return found;
    }

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t id;
    };
    using Slots = std::vector<Slot, HugePageAllocator<Slot>>;

    std::size_t slotOf(std::uint32_t hash) const {
        return static_cast<std::size_t>(hash * 2654435769u) & (m_slots.size() - 1);
    }

    void grow() {
        Slots old(m_slots.size() * 2, Slot{0, kNone});
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.id == kNone) continue;
            std::size_t i = slotOf(slot.hash);
            while (m_slots[i].id != kNone) i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    Slots m_slots;
    std::size_t m_used = 0;
};

}  // namespace quillmar
