#include "office/halving.h"

namespace {
using Ranges = QList<QPair<int, int>>;

void OneByOne(CutSteps& steps, const Ranges& ranges, int from, bool reloadNext,
              const std::function<QString(int)>& pathFor, const std::function<void(int)>& saved)
{
    for (int i = from; i < ranges.size(); ++i) {
        steps.savePiece(ranges[i].first, ranges[i].second, pathFor(i), reloadNext);
        saved(i);
    }
}

// One halving: the document is narrowed to the first half of the pieces, then to the second,
// down to one piece each time, which is then saved.
class Halving {
public:
    Halving(CutSteps& steps, const Ranges& ranges, const std::function<QString(int)>& pathFor,
            const std::function<void(int)>& saved)
        : m_steps(steps)
        , m_ranges(ranges)
        , m_pathFor(pathFor)
        , m_saved(saved)
    {
    }

    void run()
    {
        const CutSteps::Trim trim = m_steps.begin(m_ranges.front().first, m_ranges.back().second);
        extract(0, static_cast<int>(m_ranges.size()) - 1);
        m_steps.end(trim);
    }

    int done() const { return m_done; }

private:
    void extract(int low, int high)
    {
        if (low == high) {
            m_steps.saveCut(m_ranges[low].first, m_pathFor(low));
            m_saved(low);
            m_done = low + 1;
            return;
        }
        const int middle = (low + high) / 2;
        const CutSteps::Narrowing upTo = m_steps.keepUpTo(m_ranges[middle].second);
        extract(low, middle);
        const CutSteps::Narrowing from = m_steps.keepFrom(upTo, m_ranges[middle + 1].first);
        extract(middle + 1, high);
        m_steps.takeBack(from);
    }

    CutSteps& m_steps;
    const Ranges& m_ranges;
    const std::function<QString(int)>& m_pathFor;
    const std::function<void(int)>& m_saved;
    int m_done = 0; // pieces saved so far
};
} // namespace

void SavePieces(CutSteps& steps, CutStrategy strategy, const Ranges& ranges,
                const std::function<QString(int)>& pathFor, const std::function<void(int)>& saved)
{
    if (strategy != CutStrategy::Halving || ranges.size() <= 2 || !steps.whole()) {
        OneByOne(steps, ranges, 0, strategy == CutStrategy::ReloadEachPiece, pathFor, saved);
        return;
    }
    Halving halving(steps, ranges, pathFor, saved);
    try {
        halving.run();
    } catch (const MarksLost&) {
        // An undo did not bring every mark back: the document is read again from its file, with
        // a page map of its own, and the rest is cut in halves again; when no piece came out
        // before the marks were lost, piece by piece.
        const int done = halving.done();
        if (done > 0 && ranges.size() - done > 2) {
            steps.reload();
            SavePieces(
                steps, strategy, ranges.mid(done), [&](int i) { return pathFor(done + i); },
                [&](int i) { saved(done + i); });
            return;
        }
        OneByOne(steps, ranges, done, false, pathFor, saved);
    }
}
