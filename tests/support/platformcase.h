#pragma once

// Picks the expectation of the platform the test runs on, for the rules
// that differ between Windows and the rest (path separators and the like).
template <class T>
T onWindowsElse(T windows, T elsewhere) {
#ifdef Q_OS_WIN
    Q_UNUSED(elsewhere);
    return windows;
#else
    Q_UNUSED(windows);
    return elsewhere;
#endif
}
