#pragma once

#include "split/splitengine.h"

// The split engine of the command line: each worker gets an office of its own (an
// OfficeSession, started when its first document needs it and ended with the worker), and
// splits its documents with SplitDocument.
class OfficeSplitEngine : public SplitEngine {
public:
    // Finds out once, before the workers' offices start at once, whether an office can be kept
    // off the network.
    void prepareWorkers(int workers) override;
    Splitter splitterForWorker() override;
};
