#include "split/officesplitengine.h"

#include "office/officeprocess.h"
#include "office/officesession.h"
#include "split/splitdocument.h"

#include <memory>

void OfficeSplitEngine::prepareWorkers(int /*workers*/)
{
    OfficeProcess::networkIsolated();
}

SplitEngine::Splitter OfficeSplitEngine::splitterForWorker()
{
    // Held by the splitter alone: the office ends on the worker's thread when it drops it.
    auto session = std::make_shared<OfficeSession>();
    return [session](const QString& source, const SplitRequest& request, SplitFeedback& feedback) {
        SplitDocument(source, request, feedback, *session);
    };
}
