#pragma once

// Peak memory, for tests that make sure an input cannot blow it up.

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace trekkomat::testing {

// The peak resident memory of this process, in KiB.
inline long peakMemoryKiB() {
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return -1;
    }
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// The largest peak of the child processes this one has waited for, in KiB;
// -1 where the system does not keep it.
inline long childrenPeakMemoryKiB() {
#ifdef Q_OS_WIN
    return -1;
#else
    rusage usage{};
    if (getrusage(RUSAGE_CHILDREN, &usage) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
#endif
}

}  // namespace trekkomat::testing
