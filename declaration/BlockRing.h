#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

// N blocks that a thread of their own fills in turn while the caller takes them, in the same order: the
// filling thread works ahead of the caller by N blocks at most, so that reading a file or a table of any
// size holds N blocks. The filler fills one block at a time and says whether more follow; the ring stops
// it (and waits for it) when it is destroyed, whether or not the caller took every block.
template <typename Block, std::size_t N> class BlockRing {
public:
    // `fill` fills a block and returns false when it is the last.
    using Fill = std::function<bool(Block &)>;

    BlockRing() = default;
    ~BlockRing() { stop(); }
    BlockRing(const BlockRing &) = delete;
    BlockRing &operator=(const BlockRing &) = delete;

    std::array<Block, N> &blocks() { return m_blocks; }
    bool started() const { return m_filler.joinable(); }
    void start(Fill fill) {
        m_filler = std::thread([this, fill = std::move(fill)] {
            for (std::size_t n = 0;; ++n) {
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_stop || n - m_released < N; });
                    if (m_stop)
                        return;
                }
                const bool more = fill(m_blocks[n % N]);
                {
                    const std::lock_guard lock(m_mutex);
                    ++m_filled;
                }
                m_changed.notify_all();
                if (!more)
                    return;
            }
        });
    }

    // The next block filled, once the caller is done with the one it took before (if any).
    Block &take() {
        std::unique_lock lock(m_mutex);
        if (m_taken) {
            ++m_released;
            m_changed.notify_all();
        }
        m_taken = true;
        m_changed.wait(lock, [&] { return m_filled > m_released; });
        return m_blocks[m_released % N];
    }

    void stop() {
        if (!m_filler.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_filler.join();
    }

private:
    std::array<Block, N> m_blocks;
    std::thread m_filler;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_filled = 0;   // blocks the filler has filled
    std::size_t m_released = 0; // blocks the caller is done with
    bool m_taken = false;       // the caller holds a block
    bool m_stop = false;
};
