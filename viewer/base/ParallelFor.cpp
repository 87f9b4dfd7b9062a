#include "ParallelFor.h"

#include "SanitizedBuild.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

namespace parallel_for {

namespace {

// A task's pieces are taken one by one, by the pool's threads and by the thread that waits for it.
struct Job {
    const std::function<void(std::size_t)>* Task;
    std::size_t Pieces;
    std::size_t Next = 0;  // the next piece to take
    std::size_t Done = 0;  // pieces ended
};

// Threads started once, for all the steps of a model: starting 15 threads and joining them takes
// about 0.7 ms, and a large model's steps run some forty tasks. The pool is never destroyed: its
// threads wait for work until the process ends.
class Pool {
public:
    explicit Pool(unsigned threads) {
        // The tasks are loops over arrays and the image decoders (libpng's and libjpeg's, whose frames
        // are a few kilobytes), none of them deep: a stack of 1 MB, not the 8 MB that a thread
        // reserves by default (RLIMIT_STACK), keeps the pool's address space in proportion (on 15
        // processors, 112 MB became 14). The sanitizers' frames are larger.
        constexpr std::size_t Stack = std::size_t{SanitizedBuild() ? 4 : 1} << 20;
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return;
        pthread_attr_setstacksize(&attributes, Stack);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        for (unsigned i = 0; i < threads; ++i) {
            pthread_t thread;
            const auto serve = [](void* pool) -> void* {
                static_cast<Pool*>(pool)->Serve();
                return nullptr;
            };
            if (pthread_create(&thread, &attributes, serve, this) != 0)
                break;  // the calling threads run the pieces then
        }
        pthread_attr_destroy(&attributes);
    }

    void Run(std::size_t pieces, const std::function<void(std::size_t)>& task) {
        Job job{&task, pieces};
        std::unique_lock lock(mutex_);
        jobs_.push_back(&job);
        work_.notify_all();
        while (job.Next < job.Pieces) RunPiece(job, lock);
        done_.wait(lock, [&] { return job.Done == job.Pieces; });
    }

private:
    // Takes the job's next piece and runs it, with the lock held before and after.
    void RunPiece(Job& job, std::unique_lock<std::mutex>& lock) {
        const std::size_t piece = job.Next++;
        if (job.Next == job.Pieces) jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
        lock.unlock();
        (*job.Task)(piece);  // its exceptions are caught within it
        lock.lock();
        if (++job.Done == job.Pieces) done_.notify_all();
    }

    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !jobs_.empty(); });
            RunPiece(*jobs_.front(), lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job*> jobs_;  // those with pieces not taken yet
};

// The process's pool. A process forked from one with a pool has none of its threads, and perhaps its
// locks held by a thread it has not: it starts a pool of its own, that of the process before left
// where it lies, unused.
struct Pools {
    std::mutex Guard;
    Pool* Current = nullptr;
    std::vector<Pool*> Forked;  // those of the processes before
};

Pools& ThePools() {
    static Pools* pools = [] {
        auto* made = new Pools;
        pthread_atfork(nullptr, nullptr, [] {
            Pools& forked = ThePools();
            new (&forked.Guard) std::mutex;  // the child's one thread holds nothing
            if (forked.Current) forked.Forked.push_back(forked.Current);
            forked.Current = nullptr;
        });
        return made;
    }();
    return *pools;
}

}  // namespace

void Run(std::size_t pieces, const std::function<void(std::size_t)>& task) {
    Pools& pools = ThePools();
    Pool* pool;
    {
        const std::lock_guard lock(pools.Guard);
        if (pools.Current == nullptr) pools.Current = new Pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
        pool = pools.Current;
    }
    pool->Run(pieces, task);
}

}  // namespace parallel_for
