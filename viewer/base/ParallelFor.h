// Runs work over a range of items in pieces on the machine's processors, the calling thread taking
// pieces too. For the steps of a large model, which run in the reader's own process.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

// The number of pieces to cut count items into: one per processor, none smaller than grain items.
inline std::size_t PieceCount(std::size_t count, std::size_t grain = 65536) {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / std::max<std::size_t>(grain, 1), 1, processors);
}

namespace parallel_for {

// Calls task(piece) for each piece of [0, pieces), on the threads of the process's pool (started on
// first use, one fewer than the processors) and on the calling thread, which takes pieces of its own
// task until none is left; returns once all have ended. Calls may come from several threads at once,
// and from within a task. Where no thread can be started, the calling thread runs them all.
void Run(std::size_t pieces, const std::function<void(std::size_t)>& task);

}  // namespace parallel_for

// Calls work(piece, first, end) for pieces of [0, count) at once; an exception of one of them is
// thrown again once all have ended.
template <class Work>
void ParallelFor(std::size_t count, std::size_t pieces, const Work& work) {
    pieces = std::max<std::size_t>(1, std::min(pieces, std::max<std::size_t>(count, 1)));
    std::vector<std::exception_ptr> failures(pieces);
    const auto run = [&](std::size_t piece) {
        try {
            work(piece, count * piece / pieces, count * (piece + 1) / pieces);
        } catch (...) {
            failures[piece] = std::current_exception();
        }
    };
    if (pieces == 1)
        run(0);
    else
        parallel_for::Run(pieces, run);
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

template <class Work>
void ParallelFor(std::size_t count, const Work& work) {
    ParallelFor(count, PieceCount(count), work);
}

// For a counting sort of items shared out among pieces, counted in ranges: turns counts[range * pieces +
// piece] (a range's items of a piece) into where they go, one piece's after another and each piece's
// range by range; returns where each piece's begin, and last where they end.
inline std::vector<std::size_t> PlaceByPiece(std::vector<std::size_t>& counts, std::size_t ranges, std::size_t pieces) {
    std::vector<std::size_t> start(pieces + 1, 0);
    for (std::size_t piece = 0, next = 0; piece < pieces; ++piece) {
        start[piece] = next;
        for (std::size_t range = 0; range < ranges; ++range) {
            const std::size_t n = counts[range * pieces + piece];
            counts[range * pieces + piece] = next;
            next += n;
        }
        start[piece + 1] = next;
    }
    return start;
}

// The items of each piece (item i of pieceOf[i], 255 for none), each piece's in increasing order, one
// piece's after another: those of piece p from start[p] to start[p + 1]. A counting sort, in ranges
// of the items at once, so that each piece's work goes through its own items alone.
inline std::vector<std::uint32_t> ItemsByPiece(const std::vector<std::uint8_t>& pieceOf, std::size_t pieces,
                                               std::vector<std::size_t>& start) {
    const std::size_t count = pieceOf.size(), ranges = PieceCount(count);
    // Where each range's items of each piece go.
    std::vector<std::size_t> at(ranges * pieces, 0);
    ParallelFor(count, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::size_t* counts = &at[range * pieces];
        for (std::size_t i = first; i < end; ++i)
            if (pieceOf[i] < pieces) ++counts[pieceOf[i]];
    });
    start = PlaceByPiece(at, ranges, pieces);
    std::vector<std::uint32_t> items(start[pieces]);
    ParallelFor(count, ranges, [&](std::size_t range, std::size_t first, std::size_t end) {
        std::size_t* next = &at[range * pieces];
        for (std::size_t i = first; i < end; ++i)
            if (pieceOf[i] < pieces) items[next[pieceOf[i]]++] = static_cast<std::uint32_t>(i);
    });
    return items;
}

// ParallelFor over [0, count) in rounds of at most round items, calling done(first, end) after each:
// for reading a large mapped file whose pages can be given back once a round has read them.
template <class Work, class Done>
void ParallelForInRounds(std::size_t count, std::size_t round, const Work& work, const Done& done) {
    round = std::max<std::size_t>(round, 1);
    for (std::size_t first = 0; first < count; first += round) {
        const std::size_t end = std::min(count, first + round);
        ParallelFor(end - first, [&](std::size_t piece, std::size_t from, std::size_t to) {
            work(piece, first + from, first + to);
        });
        done(first, end);
    }
}
