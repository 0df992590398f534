#pragma once

// Targets a save may meet on a real file system: private copies of devices,
// a small full disk, FIFOs. Everything lives in the test's own folder; none
// of it touches the machine's own devices.

#include <QByteArray>
#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace trekkomat::testing {

#ifdef Q_OS_UNIX

// A private character device node with the numbers of a system one, such as
// /dev/full (1, 7) or /dev/null (1, 3). Needs root.
inline bool makeDeviceCopy(const QString& path, unsigned major, unsigned minor) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

inline bool isCharacterDevice(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

inline bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

// A tmpfs of 64 KiB mounted on `path`, unmounted again when this goes. Needs
// root.
class SmallDisk {
public:
    explicit SmallDisk(const QString& path) : m_path(QFile::encodeName(path)) {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (m_mounted) {
            ::umount2(m_path.constData(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

#else

// Windows has no device nodes, FIFOs or mounts in a folder of one's own, and
// no root: every case that needs them is skipped there.
inline bool makeDeviceCopy(const QString&, unsigned, unsigned) {
    return false;
}
inline bool isCharacterDevice(const QString&) {
    return false;
}
inline bool isFifo(const QString&) {
    return false;
}
inline bool makeFifo(const QString&) {
    return false;
}
inline bool runningAsRoot() {
    return false;
}
class SmallDisk {
public:
    explicit SmallDisk(const QString&) {}
    bool mounted() const { return false; }
};

#endif

}  // namespace trekkomat::testing
