/*
 * Turns the lab's options into one of three jobs and an exit code. RunLab makes the runner first,
 * because listing the levels may stage content in the runner's work folder, then picks the job: a
 * check, a solve, or sheets for any other mode value. Anything thrown as a std::exception on the
 * way ends here as exit code 2.
 */
#include "app/lab/Lab.h"

#include <cstdio>
#include <stdexcept>

#include "app/lab/LabCheck.h"
#include "app/lab/LabLevels.h"
#include "app/lab/LabRunner.h"
#include "app/lab/LabSheet.h"
#include "app/lab/LabSolve.h"

namespace larkmoor_app {

namespace {

int Check(LabRunner& _runner, const std::vector<LabLevel>& _levels) {
    int failed = 0;
    for (const LevelVerdict& v : CheckLevels(_runner, _levels)) {
        std::printf("%s\n", v.line.c_str());
        if (!v.ok) ++failed;
    }
    std::printf("lab check: %zu level(s), %d failed\n", _levels.size(), failed);
    return failed == 0 ? 0 : 1;
}

int Solve(LabRunner& _runner, const std::vector<LabLevel>& _levels, int _budget, uint64_t _seed) {
    const std::vector<SolveResult> results = SolveLevels(_runner, _levels, _budget, _seed);
    int found = 0;
    for (const SolveResult& r : results) {
        std::printf("%s\n", SolveLine(r).c_str());
        if (r.found) ++found;
    }
    std::printf("lab solve: %zu level(s), %d solved without the hint\n", results.size(), found);
    return 0;
}

}  // namespace

int RunLab(const Options& _o, const std::string& _assets) {
    try {
        LabRunner runner(_assets, _o.jobs);
        const LabContent content = ListLabLevels(_assets, runner.WorkDir());
        // Has to come before the first game: the addresses given to challenge levels exist only in
        // the staged content, not in the root the runner was built with.
        runner.SetAssets(content.assets);
        if (_o.labMode == "check") return Check(runner, SelectLabLevels(content.levels, _o.labTarget));
        if (_o.labMode == "solve")
            return Solve(runner, SelectLabLevels(content.levels, _o.labTarget), _o.budget, _o.seed);
        return WriteSheets(runner, content.levels, _o.labTarget, _o.budget, _o.seed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "larkmoor: lab: %s\n", e.what());
        return 2;
    }
}

}  // namespace larkmoor_app
