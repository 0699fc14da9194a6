#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QThread>

// Spreads the export's independent steps (one per object or part) over the machine's cores.
class ParallelLoop
{
public:
    // More threads than this gain little: the objects share Qt's font and resource locks, and
    // the rest of the machine is left to other work.
    static constexpr int maxThreads = 8;

    // Runs step(i) once for every i from 0 to count - 1 and returns when all have run. The steps
    // run on up to maxThreads threads, the calling one among them, each taking the next i when
    // it is free, so step must only touch what belongs to its i.
    // A step that throws (out of memory, say) stops the others from taking more, and the first
    // exception is thrown again here once every thread has ended: none escapes a thread.
    template<typename Step>
    static void run(int count, const Step &step)
    {
        std::atomic<int> next { 0 };
        std::mutex failureLock;
        std::exception_ptr failure;
        const auto work = [&]() {
            try {
                for (int i = next++; i < count; i = next++)
                    step(i);
            } catch (...) {
                next = count;
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        };
        const int threadCount = std::min({ QThread::idealThreadCount(), maxThreads, count });
        std::vector<std::unique_ptr<QThread>> helpers;
        for (int t = 1; t < threadCount; ++t) {
            helpers.emplace_back(QThread::create(work));
            helpers.back()->start();
        }
        work();
        for (const auto &helper : helpers)
            helper->wait();
        if (failure)
            std::rethrow_exception(failure);
    }
};
