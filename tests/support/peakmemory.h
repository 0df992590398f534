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

// AddressSanitizer holds freed blocks back (256 MB by default) before it
// hands their memory out again, so a process that frees much peaks that much
// higher under it; a bound on growth allows for that.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kFreedMemoryHeldKiB = 256L * 1024L;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr long kFreedMemoryHeldKiB = 256L * 1024L;
#else
inline constexpr long kFreedMemoryHeldKiB = 0;
#endif
#else
inline constexpr long kFreedMemoryHeldKiB = 0;
#endif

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
