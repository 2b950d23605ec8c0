#pragma once
// The behaviours the suite checks that do not exist on every platform it
// runs on, in one place, each with its reason. A test of one of them starts
// with QUELLOR_SKIP_WITHOUT(name), so that where the behaviour does not exist
// it is reported as skipped, never as passed.
//
// Whole suites that are not built for Windows, for the same reason as the
// code they test: frontend_tests (the GLFW window and the EGL pictures;
// Debian has no MinGW GLFW or OpenGL), the benchmarks and the fuzzer (the
// Windows pass proves the code there, it does not measure or fuzz it).

namespace testsupport::platform {

#ifdef _WIN32
// Windows has no per-process file-size limit and no SIGXFSZ: nothing there
// can end the program in the middle of a save.
inline constexpr const char* kFileSizeLimit = "Windows has no file-size limit (ulimit -f, SIGXFSZ)";
// The peak memory of a child process is read from wait4's resource usage,
// which Windows does not have.
inline constexpr const char* kChildPeakMemory = "Windows has no wait4 resource usage of a child process";
// A file every write to fails as on a full disk (/dev/full), and named
// pipes in a folder (mkfifo), are Linux's.
inline constexpr const char* kFullDevice = "Windows has no /dev/full";
inline constexpr const char* kNamedPipes = "Windows has no named pipes in a folder (mkfifo)";
// Making a symbolic link needs a privilege there that a test does not have.
inline constexpr const char* kSymbolicLinks = "Windows lets only privileged users make symbolic links";
// A module cut off is found by its ELF program headers on Linux; a DLL's
// sections are another format, checked by the Windows loader seam.
inline constexpr const char* kElfModules = "Windows modules are PE files, not ELF";
// A standard stream closed, or a pipe whose reader leaves early, are made
// with the POSIX shell's redirections, which cmd.exe does not have; and a
// file's permission bits beyond read-only are POSIX's.
inline constexpr const char* kPosixShell = "cmd.exe cannot close a stream or end a pipe's reader early";
inline constexpr const char* kPermissionBits = "Windows files have no permission bits beyond read-only";
// cmd.exe opens a file it redirects standard input from without sharing it
// for writing: no program can write that file while the command runs.
inline constexpr const char* kShellHoldsStandardInput = "cmd.exe holds a redirected input file against writes";
#else
inline constexpr const char* kShellHoldsStandardInput = nullptr;
inline constexpr const char* kPosixShell = nullptr;
inline constexpr const char* kPermissionBits = nullptr;
inline constexpr const char* kFileSizeLimit = nullptr;
inline constexpr const char* kChildPeakMemory = nullptr;
inline constexpr const char* kFullDevice = nullptr;
inline constexpr const char* kNamedPipes = nullptr;
inline constexpr const char* kSymbolicLinks = nullptr;
inline constexpr const char* kElfModules = nullptr;
#endif

}  // namespace testsupport::platform

// Ends the test as skipped, with the reason, where the behaviour is missing.
#define QUELLOR_SKIP_WITHOUT(behaviour)                                                   \
    do {                                                                                  \
        if (::testsupport::platform::behaviour)                                           \
            GTEST_SKIP() << ::testsupport::platform::behaviour;                           \
    } while (false)
