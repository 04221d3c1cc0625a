#pragma once

#include "split/splitfeedback.h"

#include <QString>

#include <functional>

// How a split job reaches whatever cuts its documents: the office adapter in the programs, a
// fake in tests. A job of several workers gets one splitter per worker, each with an office of
// its own.
class SplitEngine {
public:
    // Cuts one document as the request asks, telling feedback of its pieces. Throws AppError
    // when the document cannot be split, or not completely (see SplitDocument).
    using Splitter = std::function<void(const QString& sourcePath, const SplitRequest& request,
                                        SplitFeedback& feedback)>;

    virtual ~SplitEngine() = default;

    // Called once on the job's thread before workers workers start (more than one).
    virtual void prepareWorkers(int /*workers*/) {}

    // The splitter of one worker. Called on the worker's thread, which drops the splitter (and
    // the office it may hold) there when it has no more documents.
    virtual Splitter splitterForWorker() = 0;
};
